/*
 * Exercises a file layer that overlays a writable user folder on a shipped data folder, together
 * with its name checks, line splitter and Ini parser. The fixture gives a test a fresh set of
 * folders; the tests plant files with raw disk calls, act through files, and then look at the disk
 * again with slurp and tree, so a wrong answer from FileSystem cannot hide its own damage. Reads
 * search the user folder before the data folder, while changes land in the user folder. Queued
 * writes must look finished to whatever call comes next, but their callbacks wait for poll. The
 * parsers are driven by tables of input and expected result.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/headless.hpp"
#include "runtime/files.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

// A data folder, a user folder and a folder outside both, removed afterwards.
class FilesTest : public ::testing::Test {
protected:
    // The user folder is deliberately not created here, because UserFolderIsMadeOnFirstWrite needs
    // it absent; tests that want it get it from put or create it themselves.
    void SetUp() override {
        root = make_temp_dir("varnok-files");
        // The fatal form matters: with an empty root the paths below would become /data, /user and
        // /outside at the top of the disk.
        ASSERT_FALSE(root.empty());
        data = root + "/data";
        user = root + "/user";
        outside = root + "/outside";
        fs::create_directories(data);
        fs::create_directories(outside);
        files = std::make_unique<FileSystem>(data, user);
    }
    // remove_all deletes symbolic links without following them, so planted links do no harm here.
    // The files member is still alive at this point, so a test that queues writes has to let them
    // finish in its body, or a late one could create the folder again.
    void TearDown() override { fs::remove_all(root); }

    // Goes around FileSystem, so it can plant files in places that class refuses to write. The
    // temporary stream closes at the end of its statement, so the bytes are there for the next
    // call.
    static void put(const std::string& path, const std::string& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A missing file also yields an empty string, so comparing with text that is not empty proves
    // existence as well.
    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Every entry below dir, as relative names.
    static std::set<std::string> tree(const std::string& dir) {
        std::set<std::string> out;
        // With the error code form a missing dir gives an empty set instead of an exception.
        // Folders are entries too, and a link to a folder is listed but not entered.
        std::error_code ec;
        for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            out.insert(it->path().lexically_relative(dir).generic_string());
        return out;
    }

    // The three folders are siblings below root, so a single ".." from data or user reaches root
    // itself.
    std::string root, data, user, outside;
    std::unique_ptr<FileSystem> files;
};

TEST(SafeNames, RelativeNamesThatStayInside) {
    struct Case {
        std::string name;
        bool ok;
    };
    // Both slashes separate parts, and an empty, "." or ".." part spoils the whole name, even in
    // a/../b, which would end up inside. The name "..." is an ordinary one. The NUL case passes
    // its length of 3, since a plain literal would stop at the NUL and test just "a".
    const Case cases[] = {
        {"a.txt", true},
        {"S2-_alt_DudezGame23-2.sav", true},
        {"VARNOK LOCA/Legal VRK Loca - Main.tsv", true},
        {"modData/abc/_CampaignInfo.nlkvp", true},
        {"a\\b", true},  // the folder a, the file b
        {"...", true},
        {"", false},
        {"/etc/passwd", false},
        {"\\abs", false},
        {"..", false},
        {"../x", false},
        {"a/../b", false},
        {"a/..", false},
        {"..\\x", false},
        {"a\\..\\..\\b", false},
        {".", false},
        {"./a", false},
        {"a//b", false},
        {"a/", false},
        {"C:foo", false},
        {"C:\\Windows", false},
        {"c:/x", false},
        {std::string("a\0b", 3), false},
        {"a\nb", false},
        {"a\x7f", false},
    };
    for (const auto& c : cases) EXPECT_EQ(safe_relative(c.name), c.ok) << "name: " << c.name;

    // safe_name takes a single part: a/b has the form safe_relative accepts, but it fails here
    // because of the separator.
    EXPECT_TRUE(safe_name("Keybinds.sav"));
    for (std::string bad : {"a/b", "a\\b", ".", "..", "", "x:"}) EXPECT_FALSE(safe_name(bad)) << bad;
}

TEST_F(FilesTest, ReadsUserFolderFirstAndWritesOnlyThere) {
    put(data + "/both.txt", "shipped");
    put(user + "/both.txt", "mine");
    put(data + "/Colors/1/Normal.txt", "colours");
    put(data + "/Colors/1/Disco.txt", "disco");
    put(user + "/Colors/1/Winter.txt", "winter");

    // The user's copy hides the shipped file of the same name, which is how a changed file
    // overrides the original.
    EXPECT_EQ(files->read("both.txt"), "mine");
    EXPECT_EQ(files->read("Colors/1/Normal.txt"), "colours");
    EXPECT_EQ(files->read("Colors\\1\\Normal.txt"), "colours");
    EXPECT_EQ(files->resolve_read("both.txt"), user + "/both.txt");
    EXPECT_EQ(files->resolve_read("Colors/1/Normal.txt"), data + "/Colors/1/Normal.txt");
    // A missing file is an empty optional from read but an empty path from resolve_read, so
    // callers must test the two differently.
    EXPECT_FALSE(files->read("nothing.txt"));
    EXPECT_EQ(files->resolve_read("nothing.txt"), "");
    EXPECT_FALSE(files->exists("Colors"));  // a folder is no file
    EXPECT_TRUE(files->dir_exists("Colors/1"));

    // A write lands in the user folder; the shipped file stays.
    ASSERT_TRUE(files->write("Colors/1/Normal.txt", "changed"));
    EXPECT_EQ(slurp(data + "/Colors/1/Normal.txt"), "colours");
    EXPECT_EQ(files->read("Colors/1/Normal.txt"), "changed");

    // The listing merges both folders in sorted order. Normal.txt exists in both since the write
    // above, yet it appears once.
    EXPECT_EQ(files->list("Colors/1"), (std::vector<std::string>{"Disco.txt", "Normal.txt", "Winter.txt"}));
    // The second argument asks for files and the third for folders.
    EXPECT_EQ(files->list("", false, true), (std::vector<std::string>{"Colors"}));
    EXPECT_EQ(files->list("", true, false), (std::vector<std::string>{"both.txt"}));
}

TEST_F(FilesTest, UserFolderIsMadeOnFirstWrite) {
    ASSERT_FALSE(fs::exists(user));
    // Listing before the folder exists gives an empty result, not an error, and must not be what
    // creates it.
    EXPECT_TRUE(files->list("").empty());
    ASSERT_TRUE(files->write("modData/c/level.lvl", "x"));
    EXPECT_EQ(slurp(user + "/modData/c/level.lvl"), "x");
}

TEST_F(FilesTest, RefusedNamesTouchNothing) {
    // This file lies one step above both data and user, so a name that slipped through the check
    // would really reach it.
    put(root + "/secret.txt", "secret");
    for (std::string bad : {"../secret.txt", "/etc/hostname", "a/../../secret.txt", "..\\secret.txt", ""}) {
        EXPECT_FALSE(files->read(bad)) << bad;
        EXPECT_FALSE(files->write(bad, "overwritten")) << bad;
        EXPECT_FALSE(files->remove(bad)) << bad;
        EXPECT_EQ(files->user_path(bad), "") << bad;
    }
    EXPECT_FALSE(files->remove_tree(""));  // never the whole user folder
    // A good target name does not make up for a refused source; mine.txt must not appear.
    EXPECT_FALSE(files->rename("../secret.txt", "mine.txt"));
    EXPECT_FALSE(files->copy("../secret.txt", "mine.txt"));
    EXPECT_EQ(slurp(root + "/secret.txt"), "secret");
    EXPECT_FALSE(fs::exists(user + "/mine.txt"));
}

// These names have no ".." and pass a check of the text alone, so the refusal has to come from
// where the path leads on disk.
TEST_F(FilesTest, LinksOutOfTheFolderAreRefused) {
    put(outside + "/secret.txt", "secret");
    fs::create_directories(user);
    fs::create_directory_symlink(outside, user + "/out");
    fs::create_symlink(outside + "/secret.txt", user + "/secret_link.txt");
    put(user + "/real/inner.txt", "inner");
    fs::create_directory_symlink(user + "/real", user + "/alias");  // stays inside: fine

    EXPECT_FALSE(files->read("out/secret.txt"));
    EXPECT_FALSE(files->read("secret_link.txt"));
    EXPECT_FALSE(files->write("out/new.txt", "x"));
    EXPECT_FALSE(files->make_dir("out/sub"));
    EXPECT_TRUE(files->list("out").empty());
    // By default list gives files and no folders, so real, alias and out are absent as well.
    EXPECT_EQ(files->list(""), (std::vector<std::string>{}));  // the link to the outside file is not listed
    // Had a refused write or make_dir gone through the link, new.txt or sub would show up here.
    EXPECT_EQ(tree(outside), (std::set<std::string>{"secret.txt"}));

    EXPECT_EQ(files->read("alias/inner.txt"), "inner");
    EXPECT_TRUE(files->write("alias/new.txt", "y"));
    EXPECT_EQ(slurp(user + "/real/new.txt"), "y");
}

TEST_F(FilesTest, InterruptedWriteLeavesTheOldFile) {
    ASSERT_TRUE(files->write("DudezGame23-2.sav", "old contents"));
    // The old text has 12 bytes and the new one 38, so each cut stops the write midway. Writing in
    // place would fail this: after a cut at 5 the file would hold "new c".
    for (int64_t cut : {0, 5, 11}) {
        files->fail_writes_after(cut);
        EXPECT_FALSE(files->write("DudezGame23-2.sav", "new contents, longer than the old ones")) << cut;
        EXPECT_EQ(files->read("DudezGame23-2.sav"), "old contents") << cut;
        // tree looks at the raw folder because list hides temporaries and would not reveal one
        // left behind.
        EXPECT_EQ(tree(user), (std::set<std::string>{"DudezGame23-2.sav"})) << "no temporary left, cut " << cut;
    }
    // A new file that breaks off is not there at all.
    files->fail_writes_after(3);
    EXPECT_FALSE(files->write("fresh.sav", "abcdef"));
    EXPECT_FALSE(fs::exists(user + "/fresh.sav"));

    // A negative count lifts the limit; until then it stays in force for later writes.
    files->fail_writes_after(-1);
    EXPECT_TRUE(files->write("DudezGame23-2.sav", "new"));
    EXPECT_EQ(files->read("DudezGame23-2.sav"), "new");
}

TEST_F(FilesTest, TemporaryOfACrashIsHiddenAndSweptByTheNextWrite) {
    put(user + "/settings.ini", "old");
    // The name is a dot, the target's name, .vktmp- and a suffix. The target's name in it lets the
    // next write to settings.ini recognise the leftover as its own.
    put(user + "/.settings.ini.vktmp-Ab12Cd", "half a fi");  // as a crash mid-write leaves it
    EXPECT_EQ(files->list(""), (std::vector<std::string>{"settings.ini"}));
    EXPECT_EQ(files->read("settings.ini"), "old");
    ASSERT_TRUE(files->write("settings.ini", "new"));
    EXPECT_EQ(tree(user), (std::set<std::string>{"settings.ini"}));
}

TEST_F(FilesTest, WritesKeepOrSetPermissions) {
    ASSERT_TRUE(files->write_private("usertoken.txt", "token"));
    struct stat st;
    ASSERT_EQ(::stat((user + "/usertoken.txt").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries. 0600 lets the owner alone read
    // and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(files->write("plain.txt", "x"));
    ASSERT_EQ(::stat((user + "/plain.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // Replacing the private file with a plain write keeps it private.
    ASSERT_TRUE(files->write("usertoken.txt", "token2"));
    ASSERT_EQ(::stat((user + "/usertoken.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Writes behind: the call returns before the disk work, done runs in poll(), and whatever the
// file system is asked next sees the files as if the writes had been done at once, in order.
TEST_F(FilesTest, WritesBehindAreSeenByEveryLaterCallAndReportedInPoll) {
    files->set_writes_behind(true);
    ASSERT_TRUE(files->writes_behind());
    std::vector<std::string> said;
    // The callback may run long after the call, so it keeps its own copy of what. It holds said by
    // reference, and said dies with the test body while files lives on, so the callbacks must have
    // run by then.
    auto note = [&said](const std::string& what) { return [&said, what](bool ok) { said.push_back(what + (ok ? " ok" : " failed")); }; };
    files->write_behind("slot/a.sav", "1", note("a1"));
    files->write_behind("slot/a.sav", "22", note("a2"));
    EXPECT_EQ(files->read("slot/a.sav"), "22");  // waits for both, in order
    EXPECT_TRUE(files->exists("slot/a.sav"));
    files->write_behind("slot/b.sav", "b");
    EXPECT_EQ(files->list("slot"), (std::vector<std::string>{"a.sav", "b.sav"}));
    files->write_behind("slot/c.sav", "c");
    EXPECT_TRUE(files->remove("slot/c.sav"));  // the write came first
    EXPECT_FALSE(files->exists("slot/c.sav"));
    // The direct write has to wait for the queued one; overtaking it would leave "queued" as the
    // final contents.
    files->write_behind("slot/d.sav", "queued");
    EXPECT_TRUE(files->write("slot/d.sav", "at once"));
    EXPECT_EQ(files->read("slot/d.sav"), "at once");
    // The source of the rename exists only as a queued write at this moment, so rename has to let
    // that write finish first.
    files->write_behind("slot/e.sav", "e");
    EXPECT_TRUE(files->rename("slot/e.sav", "slot/f.sav"));
    EXPECT_EQ(files->read("slot/f.sav"), "e");
    // A write that breaks off keeps the old file, and says so once polled.
    files->fail_writes_after(1);
    // The limit of 1 byte cuts "333" short. It is lifted before anything has waited for this
    // write, yet the write must still fail, so the limit follows the order of the calls.
    files->write_behind("slot/a.sav", "333", note("a3"));
    files->fail_writes_after(-1);
    EXPECT_EQ(files->read("slot/a.sav"), "22");
    files->write_behind("../out.sav", "x", note("refused"));
    // The reads above already waited for a1, a2 and a3 to reach the disk, but their callbacks are
    // held until poll. The refused name reports inside its own call and so comes first.
    EXPECT_EQ(said, (std::vector<std::string>{"refused failed"}));  // a refused name at once
    files->poll();
    EXPECT_EQ(said, (std::vector<std::string>{"refused failed", "a1 ok", "a2 ok", "a3 failed"}));
    // c.sav was removed and e.sav renamed to f.sav; the failed and refused writes left no entry of
    // their own.
    EXPECT_EQ(tree(user), (std::set<std::string>{"slot", "slot/a.sav", "slot/b.sav", "slot/d.sav", "slot/f.sav"}));

    // Off, a write behind is a write, and done runs before it returns.
    files->set_writes_behind(false);
    files->write_behind("slot/g.sav", "g", note("g"));
    EXPECT_EQ(said.back(), "g ok");
}

// A file system going away with writes queued writes them all first: no save handed over is lost.
TEST_F(FilesTest, WritesBehindStillQueuedAreWrittenBeforeTheFileSystemGoes) {
    files->set_writes_behind(true);
    for (int k = 0; k < 40; ++k) files->write_behind("many/" + std::to_string(k) + ".sav", std::string(1000, 'x'));
    // The destructor has to empty the queue before it returns. Afterwards files is null, so the
    // checks go straight to the disk.
    files.reset();
    for (int k = 0; k < 40; ++k) EXPECT_TRUE(fs::exists(user + "/many/" + std::to_string(k) + ".sav")) << k;
}

TEST(SplitLines, LineEndsAndByteOrderMark) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A newline ends a line and does not open another: "a\nb\n" is two lines, "\n" is one empty
    // line and "" is none. Some literals are split after the byte order mark because a hex escape
    // takes in all hex digits that follow, so an a or b right behind \xBF would become part of the
    // number.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"\xEF\xBB\xBF" "a\r\nb", {"a", "b"}},
        {"\xEF\xBB\xBF", {}},
        {"\n", {""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\nb\n\n", {"a", "", "b", ""}},
        {"a\rb\n", {"a\rb"}},                                  // a lone CR is text
        {"a\n\xEF\xBB\xBF" "b", {"a", "\xEF\xBB\xBF" "b"}},   // only at the very start
        {"caf\xC3\xA9\r\n\xE6\x97\xA5", {"caf\xC3\xA9", "\xE6\x97\xA5"}},
    };
    for (const auto& c : cases) EXPECT_EQ(split_lines(c.text), c.lines) << testing::PrintToString(c.text);
}

TEST_F(FilesTest, LinesRoundTripThroughFiles) {
    put(data + "/table.tsv", "\xEF\xBB\xBFkey\ttext\r\nhello\tHello\r\n");
    EXPECT_EQ(files->read_lines("table.tsv"), (std::vector<std::string>{"key\ttext", "hello\tHello"}));
    // The last line is empty on purpose. Each line is written with its own newline, so it survives
    // as a second "\n" at the end; merely joining the lines with newlines would read back as four
    // instead of five.
    std::vector<std::string> lines = {"1", "", "Game Version", "2.08", ""};
    ASSERT_TRUE(files->write_lines("x.sav", lines));
    EXPECT_EQ(slurp(user + "/x.sav"), "1\n\nGame Version\n2.08\n\n");
    EXPECT_EQ(files->read_lines("x.sav"), lines);
    EXPECT_FALSE(files->read_lines("missing.sav"));
}

TEST_F(FilesTest, RemoveTreeRemovesLinksButNotWhatTheyPointTo) {
    // Links lead outside from two places: inside the tree to be removed, where the links
    // themselves go, and at the top as linked_tree, where the whole call is refused.
    put(outside + "/keep.txt", "keep");
    put(user + "/tree/sub/file.txt", "x");
    fs::create_directory_symlink(outside, user + "/tree/sub/out");
    fs::create_symlink(outside + "/keep.txt", user + "/tree/keep_link.txt");
    fs::create_directory_symlink(outside, user + "/linked_tree");
    put(data + "/shipped/file.txt", "shipped");

    EXPECT_FALSE(files->remove_tree("linked_tree"));  // a link to a folder outside is not a user folder
    EXPECT_FALSE(files->remove_tree("shipped"));      // the shipped data is read-only
    EXPECT_FALSE(files->remove("tree"));              // remove is for files
    EXPECT_TRUE(files->remove_tree("tree"));
    EXPECT_FALSE(fs::exists(user + "/tree"));
    EXPECT_EQ(tree(outside), (std::set<std::string>{"keep.txt"}));
    EXPECT_EQ(slurp(outside + "/keep.txt"), "keep");
    EXPECT_TRUE(fs::exists(data + "/shipped/file.txt"));
}

TEST_F(FilesTest, RenameCopyRemoveAndMakeDir) {
    put(data + "/forCheckData/low/DudezGame23-2.sav", "low save");
    put(data + "/campaign/_CampaignInfo.nlkvp", "info");
    put(data + "/campaign/levels/a.lvl", "level a");

    // The source is looked up in both folders, so shipped files can be copied, but the result is
    // written to the user folder.
    EXPECT_TRUE(files->copy("forCheckData/low/DudezGame23-2.sav", "S3-DudezGame23-2.sav"));
    EXPECT_EQ(slurp(user + "/S3-DudezGame23-2.sav"), "low save");
    // A folder is copied with everything below it, and the missing parent modData is created on
    // the way.
    EXPECT_TRUE(files->copy("campaign", "modData/copy"));
    EXPECT_EQ(tree(user + "/modData/copy"),
              (std::set<std::string>{"_CampaignInfo.nlkvp", "levels", "levels/a.lvl"}));
    EXPECT_FALSE(files->copy("nothing", "x"));

    // Backups are renames within the user folder, replacing nothing but a file of the same name.
    EXPECT_TRUE(files->rename("S3-DudezGame23-2.sav", "S3-SaveFileBackup-2025-3-7-9-5-4.sav"));
    EXPECT_FALSE(files->exists("S3-DudezGame23-2.sav"));
    EXPECT_EQ(files->read("S3-SaveFileBackup-2025-3-7-9-5-4.sav"), "low save");
    EXPECT_FALSE(files->rename("forCheckData/low/DudezGame23-2.sav", "y.sav"));  // data is read-only

    EXPECT_TRUE(files->make_dir("modData/new/deep"));
    EXPECT_TRUE(files->dir_exists("modData/new/deep"));
    EXPECT_TRUE(files->remove("S3-SaveFileBackup-2025-3-7-9-5-4.sav"));
    // Removing a file that is already gone reports false, so the result tells whether something
    // was deleted.
    EXPECT_FALSE(files->remove("S3-SaveFileBackup-2025-3-7-9-5-4.sav"));
    EXPECT_FALSE(files->remove("campaign/levels/a.lvl"));  // only in the data folder
}

TEST(IniFile, MalformedLinesAreSkippedAndReported) {
    struct Case {
        const char* what;
        std::string text;
        // False means that at least one line was skipped; the good lines around it are still kept.
        bool ok;
        std::string section, key;
        std::optional<std::string> value;  // nullopt: the key is absent
    };
    // After a broken header the keys belong to no section until a good header follows; otherwise
    // k=2 below "[MAIN" would slip into A. The first "=" splits a line, so k=a=b has the value
    // a=b. Blanks are trimmed before a pair of quotes is taken off, which is how " padded " keeps
    // its own. The junk case gives its length, 16, because the text contains a NUL.
    const Case cases[] = {
        {"plain", "[MAIN]\nActiveSaveSlot=2\n", true, "MAIN", "ActiveSaveSlot", "2"},
        {"blanks trimmed", "  [ MAIN ]  \n  k  =  some value  \n", true, "MAIN", "k", "some value"},
        {"comments", "; c\n# c\n[MAIN]\n;k=1\n#k=3\nk=2", true, "MAIN", "k", "2"},
        {"first of two wins", "[MAIN]\nk=1\nk=2\n", true, "MAIN", "k", "1"},
        {"sections merge", "[A]\nk=1\n[B]\nk=2\n[A]\nj=3\n", true, "A", "j", "3"},
        {"keys before a header", "k=top\n[A]\nk=1\n", true, "", "k", "top"},
        {"quotes", "[MAIN]\nk=\" padded \"\n", true, "MAIN", "k", " padded "},
        {"lone quote kept", "[MAIN]\nk=\"\n", true, "MAIN", "k", "\""},
        {"equals in value", "[MAIN]\nk=a=b\n", true, "MAIN", "k", "a=b"},
        {"empty value", "[MAIN]\nk=\n", true, "MAIN", "k", ""},
        {"BOM and CRLF", "\xEF\xBB\xBF[MAIN]\r\nk=1\r\n", true, "MAIN", "k", "1"},
        {"unclosed header", "[MAIN\nk=2\n", false, "MAIN", "k", std::nullopt},
        {"unclosed header drops its keys", "[A]\nx=1\n[MAIN\nk=2\n", false, "A", "k", std::nullopt},
        {"text after header", "[MAIN] x\nk=2\n", false, "MAIN", "k", std::nullopt},
        {"empty header", "[]\nk=v\n", false, "", "k", std::nullopt},
        {"blank header", "[   ]\nk=v\n", false, "", "k", std::nullopt},
        {"line without =", "[MAIN]\nnovalue\nk=v\n", false, "MAIN", "k", "v"},
        {"empty key", "[MAIN]\n=v\n  = w\nk=1\n", false, "MAIN", "k", "1"},
        {"binary junk", std::string("[MAIN]\n\x01\x02\0\xff\nk=1\n", 16), false, "MAIN", "k", "1"},
        {"case counts", "[main]\nk=1\n", true, "MAIN", "k", std::nullopt},
    };
    for (const auto& c : cases) {
        Ini ini;
        EXPECT_EQ(ini.parse(c.text), c.ok) << c.what;
        // A key with an empty value counts as present, so has is what tells k= from no k at all.
        EXPECT_EQ(ini.has(c.section, c.key), c.value.has_value()) << c.what;
        if (c.value) {
            EXPECT_EQ(ini.get(c.section, c.key), *c.value) << c.what;
        }
        EXPECT_EQ(ini.get(c.section, c.key + "_missing", "def"), "def") << c.what;
    }
}

TEST(IniFile, NumbersReadAsDecimalsOrTheDefault) {
    Ini ini;
    ini.parse("[N]\nwhole=3\nfrac= -2.25 \nplus=+4\nexp=1e3\nword=abc\ntrail=1.5x\nnan=nan\ninf=inf\nempty=\n"
              "comma=1,5\nhex=0x10\n");
    EXPECT_EQ(ini.get_real("N", "whole", -1), 3);
    EXPECT_EQ(ini.get_real("N", "frac", -1), -2.25);
    EXPECT_EQ(ini.get_real("N", "plus", -1), 4);
    EXPECT_EQ(ini.get_real("N", "exp", -1), 1000);
    // The whole value must be a finite decimal: 1.5x is not read as 1.5, nor 1,5 as 1. The default
    // -7 occurs nowhere in the text, so it cannot be mistaken for a parsed number.
    for (const char* bad : {"word", "trail", "nan", "inf", "empty", "comma", "hex", "absent"})
        EXPECT_EQ(ini.get_real("N", bad, -7), -7) << bad;
}

TEST(IniFile, WritingKeepsOrderAndReplacesInPlace) {
    Ini ini;
    ASSERT_TRUE(ini.parse("; old comment\n[MAIN]\nActiveSaveSlot=1\nSwitchSaveSlotTiming=123\n[Other]\nx=y\n"));
    // A known key keeps its place, a new key goes to the end of its section and a new section to
    // the end of the file. Comments are not stored, so the old one is gone from the output.
    ini.set_real("MAIN", "ActiveSaveSlot", 3);
    ini.set_real("MAIN", "SwitchSaveSlotTiming", 0);
    ini.set_real("MAIN", "Gain", 0.1);
    // Outer blanks would be trimmed on reading, so the value is written in quotes. In the next
    // two, a newline becomes a space, since a value has one line, and a value already in quotes
    // gets a second pair because parse takes one off.
    ini.set("Other", "pad", " spaced ");
    ini.set("Other", "line", "two\nlines");
    ini.set("New", "q", "\"quoted\"");
    const std::string want =
        "[MAIN]\nActiveSaveSlot=3\nSwitchSaveSlotTiming=0\nGain=0.1\n\n"
        "[Other]\nx=y\npad=\" spaced \"\nline=two lines\n\n"
        "[New]\nq=\"\"quoted\"\"\n";
    EXPECT_EQ(ini.serialise(), want);

    Ini back;
    ASSERT_TRUE(back.parse(ini.serialise()));
    // Writing what was just read must give the same bytes, so repeated saves do not add quotes or
    // move keys.
    EXPECT_EQ(back.serialise(), want);
    EXPECT_EQ(back.get("Other", "pad"), " spaced ");
    EXPECT_EQ(back.get("New", "q"), "\"quoted\"");
    EXPECT_EQ(back.get_real("MAIN", "Gain", 0), 0.1);
    EXPECT_EQ(back.keys("MAIN"), (std::vector<std::string>{"ActiveSaveSlot", "SwitchSaveSlotTiming", "Gain"}));
    EXPECT_TRUE(back.remove("MAIN", "Gain"));
    EXPECT_FALSE(back.has("MAIN", "Gain"));

    // A first key that begins with the bytes of a byte order mark keeps them.
    Ini odd;
    // Keys of the nameless section stand before any header, so this one could open the file. parse
    // drops a mark at the very start, and without a guard in serialise the key would come back as
    // "k".
    odd.set("", "\xEF\xBB\xBFk", "v");
    Ini odd_back;
    odd_back.parse(odd.serialise());
    EXPECT_EQ(odd_back.keys(""), (std::vector<std::string>{"\xEF\xBB\xBFk"}));
}

TEST_F(FilesTest, IniThroughTheUserFolder) {
    EXPECT_FALSE(files->read_ini("AllSaveSlots.ini"));
    put(user + "/AllSaveSlots.ini", "[MAIN]\r\nActiveSaveSlot=2.0\r\nSwitchSaveSlotTiming=99\r\n");
    auto ini = files->read_ini("AllSaveSlots.ini");
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->get_real("MAIN", "ActiveSaveSlot", 1), 2);
    ini->set_real("MAIN", "SwitchSaveSlotTiming", 0);
    ASSERT_TRUE(files->write_ini("AllSaveSlots.ini", *ini));
    // Values are held as text: ActiveSaveSlot reads as 2 but, not having been set, is written back
    // as 2.0. The CRLF line ends come out as plain newlines.
    EXPECT_EQ(slurp(user + "/AllSaveSlots.ini"), "[MAIN]\nActiveSaveSlot=2.0\nSwitchSaveSlotTiming=0\n");
}

}  // namespace
}  // namespace vk
