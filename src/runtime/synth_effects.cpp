/*
 * Builds sound effects sample by sample from oscillators, filtered noise and decay curves, and
 * returns them as PCM. One function switches on the kind; a case makes a Bus of the effect's
 * length, fills it, mixes in bubbles, bells or knocks where it wants them, and hands the samples
 * to finish. The random stream, the pitch variation and two filters are set up before the switch
 * and shared by the cases, so the order in which a case draws random numbers is part of its sound.
 */
#include "runtime/synth_parts.hpp"

namespace vk {

using namespace synth;

Pcm synth_effect(SfxKind k, uint64_t seed, int rate) {
    // The kind's number goes into the seed so that two effects of one seed draw different noise:
    // seed 2 and kind 3 give 2 * 104729 + 3 + 1 = 209462. That number is the enumerator's value,
    // so moving entries within SfxKind changes the noise and pitch of the effects that shift.
    Rng rng(seed * 104729 + static_cast<uint64_t>(k) + 1);
    // Drawn for every kind, even one that does not use it, so the noise that follows starts at the
    // same place in the stream.
    const double vary = 0.95 + rng.random(0.1);  // each seed a slightly different take
    auto time_of = [&](size_t i) { return static_cast<double>(i) / rate; };
    // The filters carry state from one sample to the next and start fresh on each call. A case
    // that uses one sets its cutoff first.
    OnePole f1, f2;
    switch (k) {
        case SfxKind::jump: {
            Bus b(0.2, rate, false);
            double ph = 0;
            f1.cutoff(3000, rate);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                // The pitch climbs exponentially from 280 Hz to 280 * 2.3 = 644 Hz over the 0.2 s,
                // before the seed's variation.
                double f = 280 * vary * std::pow(2.3, t / 0.2);
                // The phase is summed one sample at a time because the frequency moves; a wave
                // taken from f * t would stray from the intended pitch as f changes. It is counted
                // in cycles, and dropping the whole part keeps it from 0 up to 1, so ph < 0.5 is
                // the high half of a square wave.
                ph += f / rate;
                ph -= std::floor(ph);
                // The 5 ms ramp starts the sound from zero, so it does not click. The decay has
                // brought it down to exp(-2.8), about 0.06, by the end.
                double env = std::min(1.0, t / 0.005) * std::exp(-t * 14);
                b.s[i] = f1.lp(ph < 0.5 ? 1 : -1) * env;
            }
            return finish(b.s, rate, 0.2, 0.8);
        }
        case SfxKind::land: {
            Bus b(0.16, rate, false);
            f1.cutoff(600, rate);
            double ph = 0;
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                // This phase is in radians, so the step carries two_pi. The thump sinks from 90 Hz
                // towards 50 Hz under a burst of noise dulled at 600 Hz.
                ph += two_pi * (50 + 40 * std::exp(-t * 30)) * vary / rate;
                b.s[i] = (f1.lp(white(rng)) * 1.5 + std::sin(ph) * 0.8) * std::exp(-t * 28);
            }
            return finish(b.s, rate, 0.2, 0.8);
        }
        case SfxKind::death_burst: {
            Bus b(0.75, rate, false);
            double ph = 0;
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                // The cutoff is set again for each sample as it closes from 6000 Hz to about 434
                // Hz at 0.75 s, so the noise darkens while it fades.
                f1.cutoff(300 + 5700 * std::exp(-t * 5), rate);
                ph += 600 * vary * std::exp(-t * 3.5) / rate;
                ph -= std::floor(ph);
                // The chance is taken per sample: at 44100 samples a second that is about 88
                // crackles a second, and another rate gives another number. The noise value is
                // drawn only on a hit.
                double crackle = rng.chance(0.002) ? white(rng) * 0.7 : 0;
                double v = f1.lp(white(rng)) * std::exp(-t * 4.5) + (ph < 0.5 ? 0.35 : -0.35) * std::exp(-t * 6) + crackle * std::exp(-t * 3);
                b.s[i] = v * std::min(1.0, t / 0.003);
            }
            return finish(b.s, rate, 0.22, 0.85);
        }
        case SfxKind::spike_rise: {
            Bus b(0.36, rate, false);
            const double ratios[3] = {1, 2.76, 5.4};
            double ph[3] = {0, 0, 0};
            f1.cutoff(5000, rate);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                // The partials climb from 400 Hz to 880 Hz in the first 0.12 s; the min then holds
                // them there.
                double base = 400 * vary * std::pow(2.2, std::min(t, 0.12) / 0.12);
                double v = 0;
                for (int h = 0; h < 3; ++h) {
                    // Each partial keeps a phase of its own because the ratios are not whole
                    // numbers and the pitch moves. Their levels are 1, 1/2 and 1/3.
                    ph[h] += two_pi * base * ratios[h] / rate;
                    v += std::sin(ph[h]) / (h + 1);
                }
                // The swish takes 80 ms to swell against 4 ms for the tone, so it peaks after the
                // tone has struck.
                double swish = f1.hp(white(rng)) * std::min(1.0, t / 0.08) * std::exp(-t * 12) * 0.6;
                b.s[i] = (v * std::exp(-t * 9) + swish) * std::min(1.0, t / 0.004);
            }
            return finish(b.s, rate, 0.18, 0.8);
        }
        case SfxKind::laser: {
            Bus b(0.3, rate, false);
            double ph = 0;
            f1.cutoff(4000, rate);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                // The pitch falls from 1400 Hz to about 231 Hz at 0.3 s, with a 30 Hz vibrato of 3
                // percent either way.
                double f = 1400 * vary * std::exp(-t * 6) * (1 + 0.03 * std::sin(two_pi * 30 * t));
                ph += f / rate;
                ph -= std::floor(ph);
                double env = std::min(1.0, t / 0.004) * std::exp(-t * 7);
                // Mapping the 0 to 1 phase to -1 to 1 gives a sawtooth.
                b.s[i] = f1.lp(2 * ph - 1) * env;
            }
            return finish(b.s, rate, 0.18, 0.8);
        }
        case SfxKind::beep: {
            Bus b(0.15, rate, false);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                // Neither the pitch variation nor noise enters the beep, so the seed does not
                // change it. The level holds flat between a 3 ms rise and a 30 ms fall that
                // reaches zero at 0.15 s. Past that time the factor would go negative, so a longer
                // bus needs this figure changed with it.
                double env = std::min(1.0, t / 0.003) * std::min(1.0, (0.15 - t) / 0.03);
                double v = std::sin(two_pi * 880 * t) + 0.25 * std::sin(two_pi * 1760 * t);
                b.s[i] = v * env;
            }
            return finish(b.s, rate, 0.25, 0.8);
        }
        case SfxKind::click: {
            Bus b(0.035, rate, false);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                // Noise for the first millisecond only, 45 samples at 44100, gives the click its
                // edge. The tone under it has a constant pitch, so its sine can be taken straight
                // from the time.
                double tick = t < 0.001 ? white(rng) : 0;
                b.s[i] = tick + std::sin(two_pi * 2500 * vary * t) * std::exp(-t * 250);
            }
            return finish(b.s, rate, 0.2, 0.8);
        }
        case SfxKind::pickup: {
            Bus b(0.32, rate, false);
            double ph = 0;
            f1.cutoff(5000, rate);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                // Two notes share the loop. From 0.08 s the pitch steps from 987.8 to 1318.5 Hz
                // and ts counts from zero again, so the envelope strikes the second note afresh
                // and lets it ring at half the decay rate.
                bool second = t >= 0.08;
                double f = (second ? 1318.5 : 987.8) * vary;
                ph += f / rate;
                ph -= std::floor(ph);
                double ts = second ? t - 0.08 : t;
                double env = std::min(1.0, ts / 0.003) * std::exp(-ts * (second ? 10 : 20));
                b.s[i] = f1.lp(ph < 0.5 ? 1 : -1) * env;
            }
            return finish(b.s, rate, 0.18, 0.8);
        }
        case SfxKind::explosion: {
            Bus b(1.2, rate, false);
            double ph = 0;
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                // The cutoff closes from 3000 Hz to about 173 Hz at 1.2 s. Both filters follow it,
                // one after the other, which takes away more of the noise above the cutoff than a
                // single pass would.
                double cut = 150 + 2850 * std::exp(-t * 4);
                f1.cutoff(cut, rate);
                f2.cutoff(cut, rate);
                ph += two_pi * (35 + 25 * std::exp(-t * 6)) * vary / rate;
                double v = f2.lp(f1.lp(white(rng))) * 2.5 * std::exp(-t * 3) + std::sin(ph) * std::exp(-t * 4);
                b.s[i] = v * std::min(1.0, t / 0.004);
            }
            return finish(b.s, rate, 0.25, 0.89);
        }
        case SfxKind::bubble_pop: {
            Bus b(0.09, rate, false);
            bubble(b, 0, 330 * vary, 1);
            // One raised sample puts a click on the bubble's onset. The write needs a rate at
            // which 0.09 s holds at least one sample.
            b.s[0] += 0.2;
            return finish(b.s, rate, 0.2, 0.8);
        }
        case SfxKind::splash: {
            Bus b(0.6, rate, false);
            f1.cutoff(600, rate);
            f2.cutoff(4500, rate);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                // A high-pass at 600 Hz and then a low-pass at 4500 Hz leave the band between
                // them. The 13 Hz factor in the envelope moves between 0.4 and 1 and breaks the
                // hiss into ripples.
                double n = f2.lp(f1.hp(white(rng)));
                double env = std::min(1.0, t / 0.01) * std::exp(-t * 6) * (0.7 + 0.3 * std::sin(two_pi * 13 * t));
                b.s[i] = n * env;
            }
            // The bubbles come after the loop above because that loop assigns the samples and
            // would wipe out what was there. They start between 0.05 and 0.4 s, at 400 to 1300 Hz.
            for (int k2 = 0; k2 < 5; ++k2) bubble(b, 0.05 + rng.random(0.35), 400 + rng.random(900), 0.5);
            return finish(b.s, rate, 0.2, 0.85);
        }
        case SfxKind::hum: {
            // Two seconds, whole cycles of every partial and of the wobble: it loops seamlessly.
            Bus b(2.0, rate, true);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                double wob = 1 + 0.15 * std::sin(two_pi * 2 * t);
                // The pitch variation stays out of these tones: at 1.013 the 100 Hz partial would
                // turn 202.6 times in two seconds and the wave would jump at the seam. The steady
                // tones of the other looping kinds leave it out for the same reason.
                double v = std::sin(two_pi * 100 * t) + 0.5 * std::sin(two_pi * 200 * t) +
                           0.3 * std::sin(two_pi * 300 * t) + 0.12 * std::sin(two_pi * 500 * t);
                b.s[i] = v * wob;
            }
            return finish(b.s, rate, 0.2, 0.8);
        }
        case SfxKind::conveyor: {
            // One second: whole cycles of the motor and its wobble, four clacks a second, and a
            // rumble filtered round the loop, so it repeats without a seam.
            Bus b(1.0, rate, true);
            std::vector<double> rumble(b.s.size());
            // The noise is made whole before the mixing loop because lowpass_loop works on a
            // complete buffer. Filtered sample by sample from a filter at rest, its end would not
            // run on into its start.
            for (double& x : rumble) x = white(rng);
            lowpass_loop(rumble, 300, rate);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                double motor = (std::sin(two_pi * 50 * t) + 0.4 * std::sin(two_pi * 100 * t)) *
                               (0.8 + 0.2 * std::sin(two_pi * 4 * t));
                b.s[i] = motor * 0.5 + rumble[i] * 2.5;
            }
            for (int c = 0; c < 4; ++c) {
                // The clacks start at 0, 0.25, 0.5 and 0.75 s and last 30 ms, so none crosses the
                // seam and their pitch can take the seed's variation.
                size_t st = b.start_of(c * 0.25), n = b.len(0.03);
                for (size_t k2 = 0; k2 < n; ++k2) {
                    double t = static_cast<double>(k2) / rate;
                    b.add(st, k2, (white(rng) * 0.6 + std::sin(two_pi * 900 * vary * t)) * std::exp(-t * 180) * 0.8);
                }
            }
            return finish(b.s, rate, 0.2, 0.8);
        }
        case SfxKind::failure: {
            Bus b(0.72, rate, false);
            double ph = 0;
            f1.cutoff(2000, rate);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                bool second = t >= 0.36;
                double ts = second ? t - 0.36 : t;
                // A note at 330 Hz, then one at 247 Hz, each sagging by 5 percent over its 0.36 s.
                double f = (second ? 247 : 330) * vary * (1 - 0.05 * ts / 0.36);
                ph += f / rate;
                ph -= std::floor(ph);
                // The note closes at 0.34 s, leaving 20 ms of silence before the next. Without the
                // max the release would be -0.25 at 0.35 s, and the note would come back inverted.
                double env = std::min(1.0, ts / 0.005) * std::min(1.0, std::max(0.0, (0.34 - ts) / 0.04));
                b.s[i] = f1.lp(ph < 0.5 ? 1 : -1) * env;
            }
            return finish(b.s, rate, 0.2, 0.8);
        }
        case SfxKind::logo_effect: {
            Bus b(2.5, rate, false);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                // The square of this 1.2 s ramp drives both brightness and loudness: halfway, at
                // 0.6 s, it is 0.25 and the cutoff is 1650 Hz. Afterwards the cutoff stays at 6000
                // Hz while the level falls in a straight line to zero at 2.5 s.
                double rise = std::min(1.0, t / 1.2);
                f1.cutoff(200 + 5800 * rise * rise, rate);
                f2.cutoff(120, rate);
                double env = t < 1.2 ? rise * rise : std::max(0.0, 1 - (t - 1.2) / 1.3);
                b.s[i] = f2.hp(f1.lp(white(rng))) * env * 0.8;
            }
            // The bells start between 0.8 and 2.2 s and are given 0.3 s each, so even the latest
            // fits the 2.5 s bus. Raising either figure calls for a longer bus.
            for (int k2 = 0; k2 < 12; ++k2)
                bell(b, 0.8 + rng.random(1.4), 0.3, 1500 + rng.random(2500), 0.6);
            return finish(b.s, rate, 0.16, 0.8);
        }
        case SfxKind::ambience_underwater: {
            // Eight seconds: the swell, the drone and its wobble turn whole cycles in it, the
            // murmur is filtered round the loop and the bubbles wrap, so it repeats without a seam.
            Bus b(8.0, rate, true);
            std::vector<double> murmur(b.s.size());
            for (double& x : murmur) x = white(rng);
            lowpass_loop(murmur, 400, rate);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                double swell = 0.6 + 0.4 * std::sin(two_pi * t / 8);
                double wob = 1 + 0.2 * std::sin(two_pi * 0.25 * t);
                // In eight seconds these tones turn 440 and 660 times. A tone added here needs a
                // frequency that is a multiple of 0.125 Hz, or it will not meet itself at the
                // seam.
                double drone = std::sin(two_pi * 55 * t) * 0.5 + std::sin(two_pi * 82.5 * t) * 0.25;
                b.s[i] = murmur[i] * 3 * swell + drone * wob * 0.6;
            }
            for (int k2 = 0; k2 < 14; ++k2) bubble(b, rng.random(8.0), 400 + rng.random(1000), 0.3 + rng.random(0.3));
            return finish(b.s, rate, 0.15, 0.8);
        }
        case SfxKind::ambience_brain: {
            // Eight seconds of a drone in whole cycles and a heartbeat once a second.
            Bus b(8.0, rate, true);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                // The frequencies are multiples of 0.125 Hz, which closes the eight-second loop:
                // 73.5 Hz turns 588 times and 110.25 Hz 882 times. Neither noise nor the pitch
                // variation enters this kind, so the seed does not change it.
                double drone = std::sin(two_pi * 73.5 * t) * 0.5 + std::sin(two_pi * 110.25 * t) * 0.3 +
                               std::sin(two_pi * 147 * t) * 0.1;
                double shimmer = std::sin(two_pi * 882 * t) * (0.5 + 0.5 * std::sin(two_pi * 0.5 * t)) * 0.06;
                b.s[i] = drone * (0.8 + 0.2 * std::sin(two_pi * 0.125 * t)) + shimmer;
            }
            for (int beat = 0; beat < 8; ++beat) {
                // Each heartbeat has two strokes, the second a quarter of a second later at 0.7 of
                // the strength. The last stroke runs from 7.25 to 7.45 s, clear of the seam.
                for (double at : {0.0, 0.25}) {
                    size_t st = b.start_of(beat + at), n = b.len(0.2);
                    double vel = at == 0 ? 1 : 0.7;
                    for (size_t k2 = 0; k2 < n; ++k2) {
                        double t = static_cast<double>(k2) / rate;
                        b.add(st, k2, std::sin(two_pi * 60 * t) * std::exp(-t * 18) * std::min(1.0, t / 0.004) * vel);
                    }
                }
            }
            return finish(b.s, rate, 0.15, 0.8);
        }
        case SfxKind::laser_hum: {
            // One second: a buzzing 120 Hz tone with a fast flutter, a wavering whine above it and
            // a hiss filtered round the loop; every partial turns whole cycles, so it loops
            // without a seam.
            Bus b(1.0, rate, true);
            std::vector<double> hiss(b.s.size());
            for (double& x : hiss) x = white(rng);
            lowpass_loop(hiss, 2500, rate);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                double buzz = 0;
                // Eight harmonics from 120 to 960 Hz, each at 1/h of the strength, come close to a
                // sawtooth.
                for (int h = 1; h <= 8; ++h) buzz += std::sin(two_pi * 120 * h * t) / h;
                double flutter = 0.75 + 0.25 * std::sin(two_pi * 30 * t);
                // The waver is added to the phase, so its six whole swings bring the whine back to
                // where it began at the seam. It moves the pitch by 0.6 * 6 = 3.6 Hz either way.
                double whine = std::sin(two_pi * 1320 * t + 0.6 * std::sin(two_pi * 6 * t));
                b.s[i] = buzz * 0.5 * flutter + whine * 0.2 + hiss[i] * 0.5;
            }
            return finish(b.s, rate, 0.17, 0.8);
        }
        case SfxKind::block_fall:
        case SfxKind::block_fall_underwater: {
            // A crack, the block grinding loose, and its drop landing; under water dull and bubbling.
            const bool wet = k == SfxKind::block_fall_underwater;
            Bus b(0.9, rate, false);
            f1.cutoff(wet ? 700 : 2500, rate);
            f2.cutoff(wet ? 90 : 250, rate);
            double ph = 0;
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                double crack = t < 0.03 ? white(rng) * (1 - t / 0.03) : 0;
                // The grinding swells for 50 ms and dies out at 0.5 s, a little after the landing
                // at 0.45 s, so the two overlap.
                double grind_env = t < 0.5 ? std::min(1.0, t / 0.05) * (1 - t / 0.5) : 0;
                double scrape = f1.lp(white(rng)) * (0.6 + 0.4 * std::sin(two_pi * 31 * t)) * grind_env;
                // Filtered on each sample although only the thud uses it, so the filter has long
                // settled when the block lands.
                double rumble = f2.lp(white(rng));
                double td = t - 0.45, thud = 0;
                if (td >= 0) {
                    // The phase stands still until the landing, so the thud begins near the sine's
                    // zero. Its pitch drops from 95 Hz towards 55 Hz.
                    ph += two_pi * (55 + 40 * std::exp(-td * 20)) * vary / rate;
                    thud = (std::sin(ph) * 1.2 + rumble * 3) * std::exp(-td * 9) * std::min(1.0, td / 0.003);
                }
                b.s[i] = crack * (wet ? 0.4 : 1) + scrape * 0.8 + thud;
            }
            if (wet)
                for (int k2 = 0; k2 < 6; ++k2) bubble(b, 0.1 + rng.random(0.6), 250 + rng.random(500), 0.5);
            return finish(b.s, rate, 0.2, 0.85);
        }
        case SfxKind::block_break:
        case SfxKind::block_break_underwater: {
            // A burst and the knocks of bricks flying apart; each seed scatters them differently.
            const bool wet = k == SfxKind::block_break_underwater;
            Bus b(0.6, rate, false);
            f1.cutoff(wet ? 800 : 3500, rate);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                b.s[i] = f1.lp(white(rng)) * std::exp(-t * (wet ? 9 : 12)) * std::min(1.0, t / 0.002) * 1.2;
            }
            const int knocks = 7 + static_cast<int>(rng.irandom(4));
            for (int c = 0; c < knocks; ++c) {
                // The first knock falls on the burst itself and the others within the next 0.35 s.
                // At 60 ms each they end by 0.41 s, inside the 0.6 s bus.
                double t0 = c == 0 ? 0 : rng.random(0.35);
                // Dry knocks lie between 500 and 1800 Hz, wet ones between 250 and 650 Hz, before
                // the seed's variation. The wet ones also die away more slowly, at 60 against 90.
                double f = (wet ? 250 : 500) + rng.random(wet ? 400 : 1300);
                double vel = 0.3 + rng.random(0.5);
                size_t st = b.start_of(t0), n = b.len(0.06);
                for (size_t k2 = 0; k2 < n; ++k2) {
                    double t = static_cast<double>(k2) / rate;
                    b.add(st, k2, (std::sin(two_pi * f * vary * t) + white(rng) * 0.4) * std::exp(-t * (wet ? 60 : 90)) * vel);
                }
            }
            if (wet)
                for (int k2 = 0; k2 < 5; ++k2) bubble(b, 0.05 + rng.random(0.4), 300 + rng.random(600), 0.45);
            return finish(b.s, rate, 0.2, 0.85);
        }
        case SfxKind::door_slide: {
            // One second: a motor and its wobble in whole cycles, grinding filtered round the loop
            // and eight ratchet clicks, so it repeats without a seam.
            Bus b(1.0, rate, true);
            std::vector<double> grind(b.s.size());
            for (double& x : grind) x = white(rng);
            lowpass_loop(grind, 900, rate);
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                double motor = (std::sin(two_pi * 45 * t) + 0.5 * std::sin(two_pi * 90 * t)) *
                               (0.85 + 0.15 * std::sin(two_pi * 3 * t));
                b.s[i] = motor * 0.45 + grind[i] * 2.0 * (0.7 + 0.3 * std::sin(two_pi * 6 * t));
            }
            for (int c = 0; c < 8; ++c) {
                // The offset of half a step puts the clicks at 0.0625, 0.1875 and so on to 0.9375
                // s. The seam then falls midway between two clicks, and the 0.125 s spacing holds
                // across the repeat.
                size_t st = b.start_of(0.0625 + c * 0.125), n = b.len(0.02);
                for (size_t k2 = 0; k2 < n; ++k2) {
                    double t = static_cast<double>(k2) / rate;
                    b.add(st, k2, (white(rng) * 0.5 + std::sin(two_pi * 1400 * t)) * std::exp(-t * 250) * 0.5);
                }
            }
            return finish(b.s, rate, 0.2, 0.8);
        }
        case SfxKind::bounce: {
            // A spring: the pitch leaps up and wobbles out.
            Bus b(0.45, rate, false);
            double ph = 0;
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                // The first factor lifts the pitch from 180 Hz towards 340 Hz within a few
                // hundredths of a second. The second swings it 16 times a second by up to a
                // quarter, and that swing dies out.
                double f = vary * (180 + 160 * (1 - std::exp(-t * 25))) *
                           (1 + 0.25 * std::exp(-t * 6) * std::sin(two_pi * 16 * t));
                ph += two_pi * f / rate;
                double env = std::min(1.0, t / 0.004) * std::exp(-t * 7);
                // Doubling the phase gives an octave that stays locked to the main tone through
                // the wobble.
                b.s[i] = (std::sin(ph) + 0.3 * std::sin(2 * ph)) * env;
            }
            return finish(b.s, rate, 0.2, 0.8);
        }
        case SfxKind::badball_shot: {
            // A hollow pop: a fast downward sweep over a short burst of filtered noise.
            Bus b(0.3, rate, false);
            f1.cutoff(3500, rate);
            double ph = 0;
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                // The sweep starts at 660 Hz, is at about 210 Hz after 50 ms and settles towards
                // 140 Hz.
                double f = vary * (140 + 520 * std::exp(-t * 40));
                ph += two_pi * f / rate;
                double env = std::min(1.0, t / 0.002) * std::exp(-t * 16);
                // The hiss has this decay on top of the envelope's, a rate of 30 + 16 = 46 against
                // the tone's 16, so it is gone well before the tone.
                double hiss = f1.lp(white(rng)) * std::exp(-t * 30);
                b.s[i] = (std::sin(ph) * 0.9 + hiss * 0.5) * env;
            }
            return finish(b.s, rate, 0.2, 0.8);
        }
        case SfxKind::icicle_fall: {
            // Ice cracking loose (bright clicks), then a thin whistle that falls in pitch.
            Bus b(0.7, rate, false);
            f2.cutoff(9000, rate);
            double ph = 0;
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                double crack = t < 0.08 ? f2.lp(white(rng)) * std::exp(-t * 60) * (rng.random(1) < 0.3 ? 1 : 0.2) : 0;
                double f = vary * (2400 - 1500 * std::min(1.0, t / 0.7));
                ph += two_pi * f / rate;
                // The whistle is silent for 50 ms, fades in until 0.15 s and reaches zero at 0.7
                // s, where the bus ends. Its pitch has been sliding from 2400 Hz towards 900 Hz
                // since the start, so it is already a little lower when it is first heard.
                double whistle = t > 0.05 ? std::sin(ph) * 0.25 * std::min(1.0, (t - 0.05) / 0.1) * std::max(0.0, 1 - t / 0.7) : 0;
                b.s[i] = crack + whistle;
            }
            return finish(b.s, rate, 0.2, 0.8);
        }
        case SfxKind::level_transition: {
            // Filtered noise swelling and ebbing with a low sweep under it.
            Bus b(0.9, rate, false);
            double ph = 0;
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                // One half sine over 0.9 s drives loudness, cutoff and pitch together: at its
                // peak, 0.45 s, the cutoff is 3400 Hz and the sweep 230 Hz. The min keeps the
                // angle from passing pi, where the sine would turn negative.
                double env = std::sin(std::min(1.0, t / 0.9) * 3.14159265358979323846);
                f1.cutoff(400 + 3000 * env, rate);
                ph += two_pi * vary * (90 + 140 * env) / rate;
                b.s[i] = (f1.lp(white(rng)) * 0.8 + std::sin(ph) * 0.3) * env;
            }
            return finish(b.s, rate, 0.2, 0.8);
        }
        case SfxKind::entering_secret:
        case SfxKind::shortcut:
        case SfxKind::game_start: {
            // Bell-like notes: a rising major arpeggio (secret), two quick rising blips (shortcut),
            // or a chord whose notes enter one after another and ring (game start).
            struct Note {
                double at, freq, len;
            };
            std::vector<Note> notes;
            // n / 3 is an integer division and gives the octave; n % 3 picks the root, the major
            // third (4 semitones) or the fifth (7). For n = 4 the exponent is 1 + 4/12, so 660 Hz
            // becomes about 1663 Hz.
            if (k == SfxKind::entering_secret)
                for (int n = 0; n < 6; ++n)
                    notes.push_back({0.07 * n, 660 * std::pow(2.0, (n / 3) + (n % 3 == 1 ? 4 / 12.0 : n % 3 == 2 ? 7 / 12.0 : 0)), 0.5});
            else if (k == SfxKind::shortcut)
                notes = {{0, 880, 0.12}, {0.09, 1320, 0.18}};
            else
                notes = {{0, 392, 1.2}, {0.06, 494, 1.14}, {0.12, 587, 1.08}, {0.18, 784, 1.02}};
            // The bus is sized from the latest note end plus 50 ms, so a note added to a list
            // needs no other change. The secret's last note ends at 0.35 + 0.5 = 0.85 s, which
            // gives 0.9 s.
            double total = 0;
            for (const Note& n : notes) total = std::max(total, n.at + n.len);
            Bus b(total + 0.05, rate, false);
            for (const Note& n : notes) {
                const size_t st = b.start_of(n.at), len = b.len(n.len);
                for (size_t k2 = 0; k2 < len; ++k2) {
                    double t = static_cast<double>(k2) / rate;
                    double f = n.freq * vary;
                    // The decay is scaled by the note's length, so a short note and a long one
                    // both end at exp(-4.5), about 0.011.
                    double env = std::min(1.0, t / 0.004) * std::exp(-t * 4.5 / n.len);
                    b.add(st, k2, (std::sin(two_pi * f * t) + 0.3 * std::sin(two_pi * 2.01 * f * t)) * env * 0.5);
                }
            }
            return finish(b.s, rate, 0.2, 0.8);
        }
        case SfxKind::spike_warning:
        case SfxKind::spike_warning_underwater: {
            // Two short rising chirps, the second a third higher. Under water: lower, with a slow
            // wobble, muffled, and a bubble after the chirps.
            const bool wet = k == SfxKind::spike_warning_underwater;
            Bus b(wet ? 0.34 : 0.24, rate, false);
            f1.cutoff(wet ? 1400 : 6000, rate);
            const double base = (wet ? 620 : 1150) * vary;
            double ph = 0;
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                bool second = t >= 0.1;
                double ts = second ? t - 0.1 : t;
                // Each chirp lasts 85 ms, from 0 and from 0.1 s. Outside them the sample is left
                // as the bus made it and the phase stands still; going on would carry the release
                // factor below zero.
                if (ts > 0.085) continue;
                // Each chirp rises by 45 percent: dry, the first goes from 1150 to about 1668 Hz
                // and the second from 1449 to about 2101 Hz, before the seed's variation.
                double f = base * (second ? 1.26 : 1) * (1 + 0.45 * ts / 0.085);
                if (wet) f *= 1 + 0.04 * std::sin(two_pi * 9 * t);
                ph += f / rate;
                ph -= std::floor(ph);
                double tone = std::sin(two_pi * ph) * 0.8 + (ph < 0.5 ? 0.25 : -0.25);
                double env = std::min(1.0, ts / 0.003) * std::min(1.0, (0.085 - ts) / 0.02);
                b.s[i] = f1.lp(tone) * env;
            }
            // The second chirp ends at 0.185 s, so the bubble at 0.2 s follows it, in the extra
            // tenth of a second the wet bus has.
            if (wet) bubble(b, 0.2, 520 * vary, 0.5);
            return finish(b.s, rate, 0.2, 0.8);
        }
        case SfxKind::spike_stab:
        case SfxKind::spike_stab_underwater: {
            // A metallic stab: a bright burst of noise, a ringing of inharmonic partials that bends
            // up as the spike shoots out, and a short thump from the surface it leaves. Under water
            // it is an octave lower, muffled, and bubbles rise after it.
            const bool wet = k == SfxKind::spike_stab_underwater;
            Bus b(wet ? 0.5 : 0.38, rate, false);
            // The upper ratios are drawn once per take, so each seed rings a little differently.
            // Braced initialisers are evaluated from left to right, which fixes the order of the
            // three draws.
            const double ratios[4] = {1, 2.41 + rng.random(0.1), 3.83 + rng.random(0.2), 5.2 + rng.random(0.3)};
            double ph[4] = {0, 0, 0, 0};
            double thump = 0;
            f1.cutoff(wet ? 900 : 2500, rate);
            f2.cutoff(wet ? 1200 : 9000, rate);
            const double base = (wet ? 330 : 660) * vary;
            for (size_t i = 0; i < b.s.size(); ++i) {
                double t = time_of(i);
                double bend = 1 + 0.12 * std::min(1.0, t / 0.04);
                double ring = 0;
                for (int h = 0; h < 4; ++h) {
                    ph[h] += two_pi * base * ratios[h] * bend / rate;
                    // Higher partials are weaker and fade sooner: the decay rates are 8, 13, 18
                    // and 23, and the levels 1, 1/1.6, 1/2.2 and 1/2.8.
                    ring += std::sin(ph[h]) * std::exp(-t * (8 + 5 * h)) / (1 + 0.6 * h);
                }
                double burst = f1.hp(white(rng)) * std::exp(-t * 45) * 1.2;
                // The thump has a phase of its own and sinks from 190 Hz towards 50 Hz. The seed's
                // pitch variation does not touch it.
                thump += two_pi * (140 * std::exp(-t * 20) + 50) / rate;
                double low = std::sin(thump) * std::exp(-t * 35) * 0.7;
                double v = ring * 0.8 + burst + low;
                // The filter takes the finished mix, so its 1200 Hz cutoff under water muffles
                // ring, burst and thump alike.
                b.s[i] = f2.lp(v) * std::min(1.0, t / 0.002);
            }
            if (wet)
                for (int k2 = 0; k2 < 4; ++k2) bubble(b, 0.08 + rng.random(0.3), 350 + rng.random(500), 0.4);
            return finish(b.s, rate, 0.2, 0.85);
        }
    }
    // Reached only by a value that has no case above, which gives an empty Pcm. Leaving out a
    // default label lets compilers warn when a new SfxKind has no case.
    return {};
}

}  // namespace vk
