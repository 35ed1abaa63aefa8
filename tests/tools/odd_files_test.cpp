// Odd files where a reader of outside input expects a file: a sparse 3 GB file, a FIFO with and
// without a writer, a pipe, a folder, a link loop and a link to /dev/zero. Every reader ends with
// a clear message (or, for a user file, the shipped file serves), none hangs, and the odd entry is
// left where it was.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "core/globals.hpp"
#include "core/save_game.hpp"
#include "core/settings_file.hpp"
#include "editor/editor_fixture.hpp"
#include "harness.hpp"
#include "headless/headless_run.hpp"
#include "loca/loca.hpp"
#include "platform/recording_input.hpp"
#include "runtime/files.hpp"
#include "world/room_config.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

enum class Odd { sparse, fifo, folder, link_loop, dev_zero };

const char* odd_name(Odd o) {
    switch (o) {
    case Odd::sparse: return "a sparse 3 GB file";
    case Odd::fifo: return "a FIFO nothing writes to";
    case Odd::folder: return "a folder";
    case Odd::link_loop: return "a link loop";
    case Odd::dev_zero: return "a link to /dev/zero";
    }
    return "";
}

void make_odd(Odd o, const fs::path& p) {
    fs::create_directories(p.parent_path());
    switch (o) {
    case Odd::sparse:
        std::ofstream(p, std::ios::binary).flush();
        fs::resize_file(p, 3ull << 30);
        break;
    case Odd::fifo: ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); break;
    case Odd::folder: fs::create_directory(p); break;
    case Odd::link_loop: fs::create_symlink(p.filename(), p); break;
    case Odd::dev_zero: fs::create_symlink("/dev/zero", p); break;
    }
}

bool still_there(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// A writer of a FIFO that never blocks: it waits (at most 5 s) for a reader to open the FIFO,
// sends its text and closes it. Joined when it goes out of scope.
struct FifoWriter {
    std::thread t;
    FifoWriter(const std::string& path, std::string text) {
        t = std::thread([path, text] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            int fd = -1;
            while (fd < 0 && std::chrono::steady_clock::now() < end) {
                fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (fd < 0) return;
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            ssize_t n = ::write(fd, text.data(), text.size());
            (void)n;
            ::close(fd);
        });
    }
    ~FifoWriter() { t.join(); }
};

struct Folder {
    std::string path = make_temp_dir("varnok-odd");
    ~Folder() { fs::remove_all(path); }
};

const std::string script = "1 39 down\n3 39 up\n";

// The readers of an `--input` file by its path: the one bounded read, the game's replay and
// varnok-headless. Each refuses every odd file with what is wrong with it.
TEST(OddFiles, EveryReaderOfAnInputFileRefusesEachOddFileWithItsReason) {
    struct Reader {
        const char* name;
        // Reads path; false with a message when refused.
        std::function<bool(const std::string&, std::string&)> read;
    };
    const Reader readers[] = {
        {"read_input_file",
         [](const std::string& p, std::string& error) {
             std::string text;
             return read_input_file(p, text, error, PipeWaits{200, 2000});
         }},
        {"the game's --input",
         [](const std::string& p, std::string& error) {
             ReplayInput in(nullptr);
             return in.open(p, error);
         }},
        {"varnok-headless --input",
         [](const std::string& p, std::string& error) {
             std::ostringstream out, err;
             const int code = run_headless({"--room", "demo_room", "--frames", "5", "--input", p}, out, err);
             error = err.str();
             EXPECT_TRUE(code == 0 || code == 2) << code;
             EXPECT_EQ(code == 2, out.str().empty());
             return code == 0;
         }},
    };
    const struct {
        Odd odd;
        const char* said;
    } cases[] = {
        {Odd::sparse, "the input file is over 16 MB"},
        {Odd::fifo, "it is a pipe that nothing writes to"},
        {Odd::folder, "it is a folder"},
        {Odd::link_loop, "symbolic links"},
        {Odd::dev_zero, "it is a device, neither a file nor a pipe"},
    };
    for (const Reader& r : readers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(r.name) + ", " + odd_name(c.odd));
            Folder f;
            const std::string p = f.path + "/in.txt";
            make_odd(c.odd, p);
            std::string error;
            EXPECT_FALSE(r.read(p, error));
            EXPECT_NE(error.find(c.said), std::string::npos) << error;
            EXPECT_NE(error.find(p), std::string::npos) << error;
            EXPECT_TRUE(still_there(p));
        }
        // A FIFO with a writer and a pipe are read to their end.
        {
            SCOPED_TRACE(std::string(r.name) + ", a FIFO with a writer");
            Folder f;
            const std::string p = f.path + "/in.txt";
            make_odd(Odd::fifo, p);
            std::string error;
            bool ok = false;
            {
                FifoWriter w(p, script);
                ok = r.read(p, error);
            }
            EXPECT_TRUE(ok) << error;
        }
        {
            SCOPED_TRACE(std::string(r.name) + ", a pipe");
            int fds[2];
            ASSERT_EQ(::pipe(fds), 0);
            ASSERT_EQ(::write(fds[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
            ::close(fds[1]);
            std::string error;
            EXPECT_TRUE(r.read("/proc/self/fd/" + std::to_string(fds[0]), error)) << error;
            ::close(fds[0]);
        }
    }
}

TEST(OddFiles, APipeIsReadWhole_WithinTheCapAndWhileItsWriterSends) {
    // Larger than a pipe's buffer, so the reader has to wait for the writer's next part.
    std::string big;
    for (int f = 1; big.size() < (1u << 20); ++f) big += std::to_string(f) + " 39 down\n";
    Folder f;
    const std::string p = f.path + "/in.fifo";
    ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
    std::string text, error;
    {
        FifoWriter w(p, big);
        ASSERT_TRUE(read_input_file(p, text, error)) << error;
    }
    EXPECT_EQ(text, big);
    // A writer that holds its end open and sends nothing is given up on.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    EXPECT_FALSE(read_input_file("/proc/self/fd/" + std::to_string(fds[0]), text, error, PipeWaits{200, 200}));
    EXPECT_NE(error.find("sent nothing for 200 ms"), std::string::npos) << error;
    ::close(fds[0]);
    ::close(fds[1]);
    // A pipe over the cap is refused once the cap is passed, not read to its end (the writer then
    // meets a closed pipe: an error, not the signal that would end the tests).
    auto* before = std::signal(SIGPIPE, SIG_IGN);
    ASSERT_EQ(::pipe(fds), 0);
    std::thread flood([fd = fds[1]] {
        std::string chunk(1 << 16, 'x');
        while (::write(fd, chunk.data(), chunk.size()) > 0) {
        }
    });
    EXPECT_FALSE(read_input_file("/proc/self/fd/" + std::to_string(fds[0]), text, error));
    EXPECT_NE(error.find("over 16 MB"), std::string::npos) << error;
    ::close(fds[0]);  // the flood's next write fails
    flood.join();
    ::close(fds[1]);
    std::signal(SIGPIPE, before);
}

// The readers of user files: an odd entry where a user file belongs is said and the shipped file
// serves; where nothing is shipped (a level of the user's) the reader says what is wrong.
TEST(OddFiles, AnOddUserFileIsSaidAndTheShippedOneServes) {
    const Odd odds[] = {Odd::sparse, Odd::fifo, Odd::folder, Odd::link_loop, Odd::dev_zero};
    for (Odd o : odds) {
        SCOPED_TRACE(odd_name(o));
        {
            // A room's configuration, read at setup.
            Folder user;
            const std::string name = room_config_file_name("A_06_conveyor_tower");
            make_odd(o, fs::path(user.path) / name);
            HeadlessOptions opt;
            opt.user_dir = user.path;
            test::Harness h(true, opt);
            const RoomConfigs& cfg = h.g().state<RoomConfigs>();
            EXPECT_TRUE(cfg.rooms.count("A_06_conveyor_tower")) << "the shipped configuration serves";
            bool said = false;
            for (const std::string& e : cfg.errors)
                said = said || (e.find(name + ": the user folder's copy is") != std::string::npos &&
                                e.find("the shipped configuration serves") != std::string::npos);
            EXPECT_TRUE(said);
            EXPECT_TRUE(still_there(fs::path(user.path) / name));
        }
        {
            // The main text table.
            test::Harness h(true);
            const fs::path p = fs::path(h.g().files().user_dir()) / loca_folder / loca_main_table;
            make_odd(o, p);
            loca_text_load(h.g());
            EXPECT_FALSE(loca(h.g()).loca_map_text_translations.empty());
            bool said = false;
            for (const std::string& m : h.g().messages())
                said = said || m.find("the shipped table serves") != std::string::npos;
            EXPECT_TRUE(said);
            EXPECT_TRUE(still_there(p));
        }
        {
            // The settings and the save: their defaults, nothing hanging.
            test::Harness h(true);
            const fs::path dir = h.g().files().user_dir();
            make_odd(o, dir / settings_file_name);
            make_odd(o, dir / save_file_name);
            Globals& gl = h.g().state<Globals>();
            gl.save_deaths = 9;
            load_settings(h.g());
            load_game(h.g());
            EXPECT_EQ(gl.save_deaths, 0);
            EXPECT_TRUE(still_there(dir / settings_file_name));
            EXPECT_TRUE(still_there(dir / save_file_name));
        }
        {
            // A level of the user's own campaign: said as what it is, an empty level shown.
            test::EditorRoom room;
            leveleditor_new_campaign(room.g(), false, false);
            const std::string camp = room.gl().currentCampaign;
            const std::string path =
                leveleditor_get_filepath(camp, campaign_record(room.g(), camp)->levels[0].fileName);
            const fs::path full = fs::path(room.g().files().user_dir()) / path;
            fs::remove_all(full);
            make_odd(o, full);
            LevelLoadOutcome out = leveleditor_load_level_now(room.g(), camp, 0);
            EXPECT_FALSE(out.parsed);
            EXPECT_TRUE(out.file_found);
            EXPECT_NE(out.error.find("the level file is "), std::string::npos) << out.error;
            EXPECT_EQ(out.error.find("does not exist"), std::string::npos) << out.error;
            EXPECT_TRUE(still_there(full));
        }
    }
}

}  // namespace
}  // namespace vk
