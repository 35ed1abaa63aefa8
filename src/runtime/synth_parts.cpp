/*
 * Renders percussion, tonal voices and pads sample by sample into a shared mix, then filters,
 * echoes, fades and converts that mix to 16-bit samples. Each instrument turns its start time and
 * length into sample counts through Bus, computes a waveform times an envelope from time since
 * onset, and adds it with Bus::add, so voices overlap freely and order of playing doesn't matter
 * to the sum. The bus functions rewrite the whole sample vector in place and so belong after the
 * last note; finish and clipped only read it and return a new Pcm.
 */
#include "runtime/synth_parts.hpp"

namespace vk::synth {

void kick(Bus& b, double t0, double vel, Rng& rng) {
    size_t st = b.start_of(t0), n = b.len(0.42);
    double ph = 0;
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / b.rate;
        // Pitch drops from 161 Hz at the onset towards 46 Hz. Because f changes at every sample,
        // the phase is summed step by step; sin(two_pi * f * t) would give a different, wrong
        // sweep.
        double f = 46 + 115 * std::exp(-t * 28);
        ph += two_pi * f / b.rate;
        // Noise is drawn only during the first 4 ms, so altering that span also alters how many
        // values are taken from the caller's generator.
        double click = t < 0.004 ? white(rng) * (1 - t / 0.004) * 0.3 : 0;
        b.add(st, k, (std::sin(ph) * std::exp(-t * 8) + click) * vel * 0.9);
    }
}

void snare(Bus& b, double t0, double vel, Rng& rng) {
    size_t st = b.start_of(t0), n = b.len(0.22);
    OnePole f;
    f.cutoff(1400, b.rate);
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / b.rate;
        double tone = std::sin(two_pi * 185 * t) * std::exp(-t * 30) * 0.35;
        // The body's tone dies away faster (rate 30) than the noise (rate 17), leaving the tail
        // mostly noise. The filter keeps state, so hp must run once per sample, in order.
        double noise = f.hp(white(rng)) * std::exp(-t * 17) * 0.6;
        b.add(st, k, (tone + noise) * vel);
    }
}

void hat(Bus& b, double t0, double vel, bool open, Rng& rng) {
    size_t st = b.start_of(t0), n = b.len(open ? 0.25 : 0.06);
    OnePole f;
    f.cutoff(7000, b.rate);
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / b.rate;
        b.add(st, k, f.hp(white(rng)) * std::exp(-t * (open ? 14 : 60)) * vel * 0.35);
    }
}

void bass(Bus& b, double t0, double dur, double freq, double vel, double bright) {
    size_t st = b.start_of(t0), n = b.len(dur + 0.06);
    double ph = 0;
    OnePole f1, f2;
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / b.rate;
        ph += freq / b.rate;
        // Keeps the phase in 0..1, which the next line maps to a sawtooth in -1..1.
        ph -= std::floor(ph);
        double saw = 2 * ph - 1;
        // With freq 100 and bright 0.5 the cutoff starts at 450 Hz and sinks towards 150 Hz.
        double cut = freq * (1.5 + bright * 6 * std::exp(-t * 9));
        f1.cutoff(cut, b.rate);
        f2.cutoff(cut, b.rate);
        // The two branches meet at 1 when t is 0.004, so the attack runs into the decay to 0.7
        // without a step. The 0.06 s release below matches the extra length asked of b.len; change
        // both together.
        double env = t < 0.004 ? t / 0.004 : 0.7 + 0.3 * std::exp(-(t - 0.004) * 12);
        if (t > dur) env *= std::max(0.0, 1 - (t - dur) / 0.06);
        b.add(st, k, f2.lp(f1.lp(saw)) * env * vel * 0.55);
    }
}

void pad(Bus& b, double t0, double dur, const std::vector<double>& freqs, double vel, double cutoff) {
    size_t st = b.start_of(t0), n = b.len(dur + 0.35);
    for (double freq : freqs) {
        // Offset starting phases keep the two detuned saws from beginning in step. Phases and
        // filters are declared inside the loop so that no note inherits another's state.
        double p1 = 0, p2 = 0.37;
        OnePole f1, f2;
        f1.cutoff(cutoff, b.rate);
        f2.cutoff(cutoff, b.rate);
        for (size_t k = 0; k < n; ++k) {
            double t = static_cast<double>(k) / b.rate;
            p1 += freq * 1.0025 / b.rate;
            p2 += freq * 0.9975 / b.rate;
            p1 -= std::floor(p1);
            p2 -= std::floor(p2);
            double v = (2 * p1 - 1) + (2 * p2 - 1);
            // A slow, smooth swell, so the harmony changes without an attack of its own.
            double rise = std::min(1.0, t / 0.3);
            double env = rise * rise * (3 - 2 * rise);
            if (t > dur) env *= std::max(0.0, 1 - (t - dur) / 0.35);
            // Nothing divides by the number of notes, so a chord gets louder as freqs grows.
            b.add(st, k, f2.lp(f1.lp(v)) * env * vel * 0.07);
        }
    }
}

void pluck(Bus& b, double t0, double dur, double freq, double vel, Rng& rng) {
    size_t st = b.start_of(t0), n = b.len(std::min(dur + 0.3, 1.6));
    // One trip round the line is one cycle: at 44100 Hz, 440 Hz gives 100 samples, sounding at 441
    // Hz. The floor of 2 keeps the modulo valid and leaves a neighbour to average with.
    size_t period = std::max<size_t>(2, static_cast<size_t>(std::llround(b.rate / freq)));
    std::vector<double> line(period);
    OnePole f;
    f.cutoff(freq * 8, b.rate);
    for (double& x : line) x = f.lp(white(rng));
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / b.rate;
        size_t i = k % period;
        double y = line[i];
        // The sample is read out before being replaced by the damped mean of itself and its
        // neighbour, so each trip round loses treble and level; 0.996 makes even the lowest tones
        // decay.
        line[i] = 0.996 * 0.5 * (line[i] + line[(i + 1) % period]);
        double env = t > dur + 0.2 ? std::max(0.0, 1 - (t - dur - 0.2) / 0.1) : 1;
        b.add(st, k, y * env * vel * 0.55);
    }
}

void bell(Bus& b, double t0, double dur, double freq, double vel) {
    size_t st = b.start_of(t0), n = b.len(std::min(dur + 0.8, 2.0));
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / b.rate;
        // The modulation fades faster than the loudness (5 against 2.8), so the strike is rich and
        // the tail nears a plain sine.
        double index = 2.0 * std::exp(-t * 5);
        double v = std::sin(two_pi * freq * t + index * std::sin(two_pi * 3.5 * freq * t));
        double env = std::min(1.0, t / 0.002) * std::exp(-t * 2.8);
        b.add(st, k, v * env * vel * 0.2);
    }
}

void lead(Bus& b, double t0, double dur, double freq, double vel) {
    size_t st = b.start_of(t0), n = b.len(dur + 0.08);
    double ph = 0;
    OnePole f;
    f.cutoff(2600, b.rate);
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / b.rate;
        // Vibrato of 0.4% enters after 0.2 s. It scales the phase increment, so the waveform stays
        // continuous when it sets in.
        double vib = t > 0.2 ? 1 + 0.004 * std::sin(two_pi * 5.5 * t) : 1;
        ph += freq * vib / b.rate;
        ph -= std::floor(ph);
        double sq = ph < 0.5 ? 1 : -1;
        double env = std::min(1.0, t / 0.008);
        if (t > dur) env *= std::max(0.0, 1 - (t - dur) / 0.08);
        b.add(st, k, f.lp(sq) * env * vel * 0.12);
    }
}

void bubble(Bus& b, double t0, double freq, double vel) {
    double len_s = 0.09;
    size_t st = b.start_of(t0), n = b.len(len_s);
    double ph = 0;
    for (size_t k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / b.rate;
        // Frequency climbs linearly to 2.5 times its start: 400 Hz ends near 1000 Hz.
        ph += two_pi * freq * (1 + 1.5 * t / len_s) / b.rate;
        double env = std::min(1.0, t / 0.002) * std::exp(-t * 40);
        b.add(st, k, std::sin(ph) * env * vel * 0.3);
    }
}

// ---------------------------------------------------------------- bus processing

void lowpass_loop(std::vector<double>& s, double hz, int rate) {
    OnePole f1, f2;
    f1.cutoff(hz, rate);
    f2.cutoff(hz, rate);
    // The first pass only settles the filter's state, so the loop point filters like any other.
    for (double x : s) f2.lp(f1.lp(x));
    for (double& x : s) x = f2.lp(f1.lp(x));
}

void echo_loop(std::vector<double>& s, size_t delay, double feedback) {
    // A zero delay would make the modulo below divide by zero, and one as long as the loop would
    // have no earlier sample to read; both leave s untouched.
    if (delay == 0 || delay >= s.size()) return;
    const size_t n = s.size();
    // Two passes round the loop: the first settles what the end echoes into the start, the second
    // is heard. Of the first pass only its last `delay` samples are read by the second, so it runs
    // through a ring of `delay` samples (ring[i % delay] holds sample i - delay until sample i is
    // written) rather than through a copy of the whole bus; the second pass runs in place, where
    // s[i] is still the dry sample and s[i - delay] already its echoed value.
    std::vector<double> ring(delay);
    for (size_t i = 0; i < n; ++i) {
        const double back = i < delay ? s[n - delay + i] : ring[i % delay];
        ring[i % delay] = s[i] + feedback * back;
    }
    // With n = 10 and delay = 4 the ring holds samples 6 to 9 of the first pass, and i = 0 reads
    // ring[2], which is sample 6. This must finish before the next loop, which reads these
    // results.
    for (size_t i = 0; i < delay; ++i) s[i] = s[i] + feedback * ring[(n - delay + i) % delay];
    for (size_t i = delay; i < n; ++i) s[i] = s[i] + feedback * s[i - delay];
}

void echo_line(std::vector<double>& s, size_t delay, double feedback) {
    if (delay == 0 || delay >= s.size()) return;
    // In place and forward: each echo is heard again in the next.
    for (size_t i = delay; i < s.size(); ++i) s[i] += feedback * s[i - delay];
}

void fade_end(std::vector<double>& s, int rate, double seconds) {
    // Capped at the buffer's length, so an overlong fade covers the whole piece. When n is 0 the
    // loop is skipped and nothing is divided by it.
    size_t n = std::min(s.size(), static_cast<size_t>(std::max(0.0, seconds) * rate));
    for (size_t k = 0; k < n; ++k) s[s.size() - 1 - k] *= static_cast<double>(k) / static_cast<double>(n);
}

Pcm finish(const std::vector<double>& s, int rate, double target_rms, double max_peak) {
    double peak = 0, sum = 0;
    for (double x : s) {
        peak = std::max(peak, std::abs(x));
        sum += x * x;
    }
    double rms = s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
    double gain = 1;
    if (rms > 0) gain = target_rms / rms;
    // The peak limit overrides loudness: rms 0.05 and target 0.1 ask for gain 2, but a peak of 0.8
    // under a limit of 0.9 allows only 1.125. Silence keeps gain 1.
    if (peak * gain > max_peak && peak > 0) gain = max_peak / peak;
    Pcm p;
    p.rate = rate;
    p.channels = 1;
    p.samples.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        p.samples[i] = static_cast<int16_t>(std::lround(std::clamp(s[i] * gain, -1.0, 1.0) * 32767.0));
    return p;
}

Pcm clipped(const std::vector<double>& s, int rate, double full_scale) {
    Pcm p;
    p.rate = rate;
    p.samples.reserve(s.size());
    // Clamping comes before scaling, so full_scale must not exceed 32767 if the result is to fit
    // int16_t.
    for (double v : s) p.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * full_scale)));
    return p;
}

}  // namespace vk::synth
