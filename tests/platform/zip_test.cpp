/*
 * Packs folders and unpacks archives with ZipArchiver inside a temporary folder, and checks both
 * the results and what is left on disk. The fixture writes input files, builds archives directly
 * with libzip, including ones ZipArchiver would not produce, and lists folder trees for
 * comparison. Most tests compare a whole tree and not single files, so a stray file or a forgotten
 * temporary folder makes them fail. Failed unpacking must give an error text and leave the target
 * as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/headless.hpp"
#include "platform/zip_archiver.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = make_temp_dir("varnok-zip");
        ASSERT_FALSE(root.empty());
    }
    // Everything a test writes must lie under root, since this is the only cleaning up.
    void TearDown() override { fs::remove_all(root); }

    static void put(const std::string& path, const std::string& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        // The stream is a temporary and closes at the end of the statement, so the bytes are on
        // disk when put returns. An existing file is replaced.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string slurp(const std::string& path) {
        // A file that can't be opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Lists files and folders by their path below dir, with forward slashes. A missing folder
    // gives an empty set, so check that a folder exists before taking an empty set to mean it is
    // empty.
    static std::set<std::string> tree(const std::string& dir) {
        std::set<std::string> out;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            out.insert(it->path().lexically_relative(dir).generic_string());
        return out;
    }

    // For a link, data holds the path it points to.
    struct Item {
        std::string name, data;
        bool link = false;
    };
    // Writes an archive holding exactly these entries, names as given.
    static void make_zip(const std::string& path, const std::vector<Item>& items) {
        int err = 0;
        zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        for (const auto& it : items) {
            // The 0 leaves the buffer with the caller, and libzip reads it only when the archive
            // is closed. The items must therefore stay alive and unchanged until zip_close.
            zip_source_t* src = zip_source_buffer(z, it.data.data(), it.data.size(), 0);
            ASSERT_NE(src, nullptr);
            zip_int64_t idx = zip_file_add(z, it.name.c_str(), src, ZIP_FL_ENC_RAW);
            ASSERT_GE(idx, 0) << it.name << ": " << zip_strerror(z);
            // Unix file modes sit in the upper 16 bits of the attributes. The link type with mode
            // 0777 is 0xA1FF, stored as 0xA1FF0000, and that is what makes this entry a link.
            if (it.link)
                zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX,
                                                 static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
        }
        // libzip writes the file here, so a failure to write shows up only now.
        ASSERT_EQ(zip_close(z), 0);
    }
    // Keeps the order of the archive, which lets a test check sorting too. An archive that can't
    // be opened gives an empty list.
    static std::vector<std::string> entry_names(const std::string& path) {
        int err = 0;
        zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
        std::vector<std::string> out;
        if (!z) return out;
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) out.push_back(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
        zip_discard(z);
        return out;
    }

    std::string root;
    ZipArchiver zip;
};

TEST_F(ZipTest, FolderRoundTrip) {
    std::string src = root + "/campaign";
    const char raw[] = "\0\1\2\xff PK\x03\x04 not a header";
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string at once. Taking off 1 drops the closing zero of the literal.
    std::string binary(raw, sizeof raw - 1);
    put(src + "/_CampaignInfo.nlkvp", "info");
    put(src + "/empty.txt", "");
    put(src + "/levels/b.lvl", binary);
    put(src + "/levels/deeper/a.lvl", std::string(100000, 'x'));
    fs::create_symlink(src + "/_CampaignInfo.nlkvp", src + "/link.txt");  // links are not packed
    // Only files become entries, so this empty folder is missing from the archive and from the
    // unpacked tree.
    fs::create_directories(src + "/nothing_here");

    std::string error;
    ASSERT_TRUE(zip.zip_folder(src, root + "/c.zip", error)) << error;
    EXPECT_EQ(entry_names(root + "/c.zip"),
              (std::vector<std::string>{"_CampaignInfo.nlkvp", "empty.txt", "levels/b.lvl", "levels/deeper/a.lvl"}));
    // The same folder gives the same bytes.
    ASSERT_TRUE(zip.zip_folder(src, root + "/again.zip", error)) << error;
    // Equal bytes mean that neither the moment of packing nor the order in which the disk lists
    // the files gets into the archive.
    EXPECT_EQ(slurp(root + "/c.zip"), slurp(root + "/again.zip"));

    // Neither modData nor out exists yet, so unpacking has to create the parent folder as well.
    ASSERT_TRUE(zip.unzip(root + "/c.zip", root + "/modData/out", error)) << error;
    EXPECT_EQ(tree(root + "/modData/out"),
              (std::set<std::string>{"_CampaignInfo.nlkvp", "empty.txt", "levels", "levels/b.lvl", "levels/deeper",
                                     "levels/deeper/a.lvl"}));
    EXPECT_EQ(slurp(root + "/modData/out/levels/b.lvl"), binary);
    EXPECT_EQ(slurp(root + "/modData/out/levels/deeper/a.lvl"), std::string(100000, 'x'));
    // Looks one level above the target, where a leftover temporary folder would show.
    EXPECT_EQ(tree(root + "/modData"), (std::set<std::string>{"out", "out/_CampaignInfo.nlkvp", "out/empty.txt",
                                                             "out/levels", "out/levels/b.lvl", "out/levels/deeper",
                                                             "out/levels/deeper/a.lvl"}));
}

TEST_F(ZipTest, UnzipIntoAnExistingFolderReplacesAndKeeps) {
    make_zip(root + "/a.zip", {{"same.txt", "new"}, {"sub/added.txt", "added"}});
    put(root + "/t/same.txt", "old");
    put(root + "/t/other.txt", "kept");
    std::string error;
    ASSERT_TRUE(zip.unzip(root + "/a.zip", root + "/t", error)) << error;
    EXPECT_EQ(slurp(root + "/t/same.txt"), "new");
    EXPECT_EQ(slurp(root + "/t/other.txt"), "kept");
    EXPECT_EQ(slurp(root + "/t/sub/added.txt"), "added");
    EXPECT_EQ(tree(root), (std::set<std::string>{"a.zip", "t", "t/same.txt", "t/other.txt", "t/sub", "t/sub/added.txt"}));

    // A file where the archive has a folder: refused before anything moves.
    make_zip(root + "/b.zip", {{"same.txt", "newer"}, {"other.txt/x", "x"}});
    // other.txt is a file in the target, but the entry other.txt/x needs it to be a folder.
    // same.txt comes first in the archive and still must not be replaced.
    EXPECT_FALSE(zip.unzip(root + "/b.zip", root + "/t", error));
    EXPECT_EQ(slurp(root + "/t/same.txt"), "new");
}

TEST_F(ZipTest, EmptyFolderAndDamagedArchives) {
    fs::create_directories(root + "/empty");
    std::string error;
    ASSERT_TRUE(zip.zip_folder(root + "/empty", root + "/e.zip", error)) << error;
    ASSERT_TRUE(zip.unzip(root + "/e.zip", root + "/e_out", error)) << error;
    // Needed before the next check, because tree gives an empty set for a missing folder too.
    EXPECT_TRUE(fs::is_directory(root + "/e_out"));
    EXPECT_TRUE(tree(root + "/e_out").empty());

    EXPECT_FALSE(zip.zip_folder(root + "/missing", root + "/m.zip", error));
    EXPECT_FALSE(error.empty());

    put(root + "/junk.zip", "this is not an archive at all");
    put(root + "/short.zip", "PK\x03\x04");
    for (const char* bad : {"/junk.zip", "/short.zip", "/missing.zip"}) {
        // Cleared each time, so that the text of an earlier failure can't pass for this one.
        error.clear();
        EXPECT_FALSE(zip.unzip(root + bad, root + "/junk_out", error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        EXPECT_FALSE(fs::exists(root + "/junk_out")) << bad;
    }
}

// Each hostile archive is refused as a whole: the target keeps exactly what it held, nothing is
// written beside it, and no temporary folder stays.
TEST_F(ZipTest, HostileArchivesAreRefusedWithNothingLeftBehind) {
    struct Case {
        const char* what;
        std::vector<Item> items;
        ExtractLimits limits;
    };
    // The limits are bytes per entry, bytes in total and number of entries. 2000 bytes break the
    // first limit of 1000; two entries of 600 each fit it but make 1200 against a total of 1000;
    // five entries break a count of 4. Several cases begin with a good ok.txt, to show that it
    // isn't kept when a later entry is refused.
    std::vector<Case> cases = {
        {"parent", {{"ok.txt", "fine"}, {"../evil", "x"}}, {}},
        {"absolute", {{"/abs", "x"}}, {}},
        {"parent inside", {{"ok.txt", "fine"}, {"a/../../b", "x"}}, {}},
        {"backslash parent", {{"..\\evil", "x"}}, {}},
        {"backslash", {{"a\\b", "x"}}, {}},
        {"drive", {{"C:/evil", "x"}}, {}},
        {"dot part", {{"./ok.txt", "x"}}, {}},
        {"empty part", {{"a//b", "x"}}, {}},
        {"control byte", {{"a\nb", "x"}}, {}},
        {"link", {{"ok.txt", "fine"}, {"link", "../../outside", true}}, {}},
        {"twice", {{"a.txt", "1"}, {"sub/x", "y"}, {"a.txt/", ""}}, {}},
        {"declared size over the entry limit", {{"ok.txt", "fine"}, {"big.bin", std::string(2000, 'z')}},
         {1000, 1ll << 30, 100}},
        {"declared sizes over the total", {{"a", std::string(600, 'a')}, {"b", std::string(600, 'b')}},
         {1000, 1000, 100}},
        {"too many entries", {{"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}}, {1000, 1000, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The distance from the first case is its index, so each case gets its own folder. This
        // works only because c is a reference into the vector.
        std::string box = root + "/" + std::to_string(&c - cases.data());
        put(box + "/in/target/keep.txt", "keep");
        make_zip(box + "/in/hostile.zip", c.items);
        std::string error;
        EXPECT_FALSE(zip.unzip(box + "/in/hostile.zip", box + "/in/target", error, c.limits));
        EXPECT_FALSE(error.empty());
        // The target lies two levels down, so an entry such as ../evil would land in the listed
        // part of the tree and be noticed.
        EXPECT_EQ(tree(box), (std::set<std::string>{"in", "in/hostile.zip", "in/target", "in/target/keep.txt"}));
        EXPECT_EQ(slurp(box + "/in/target/keep.txt"), "keep");
        // The same archive into a target that does not exist yet leaves no target.
        EXPECT_FALSE(zip.unzip(box + "/in/hostile.zip", box + "/in/fresh", error, c.limits));
        EXPECT_FALSE(fs::exists(box + "/in/fresh"));
    }
}

// Two entries of one name (made by renaming one in the archive's bytes, as no writer makes them)
// are refused by name, not with the library's "File already exists".
TEST_F(ZipTest, TwoEntriesOfOneNameAreRefusedByName) {
    make_zip(root + "/twice.zip", {{"a.txt", "first"}, {"b.txt", "second"}});
    std::string bytes = slurp(root + "/twice.zip");
    // The name stands in the entry's local header and again in the central directory, and both are
    // changed. The new name is as long as the old one, so no offset moves. Searching again from
    // the same place is fine, as the changed name no longer matches.
    for (size_t at = bytes.find("b.txt"); at != std::string::npos; at = bytes.find("b.txt", at)) bytes[at] = 'a';
    put(root + "/twice.zip", bytes);
    std::string error;
    EXPECT_FALSE(zip.unzip(root + "/twice.zip", root + "/out", error));
    EXPECT_NE(error.find("the archive holds two entries named \"a.txt\""), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(root + "/out"));
}

// An archive whose headers claim a small size for a large entry is caught while extracting.
TEST_F(ZipTest, EntryLongerThanDeclaredIsRefused) {
    std::string path = root + "/lie.zip";
    make_zip(path, {{"ok.txt", "fine"}, {"bomb.bin", std::string(50000, 'A')}});
    std::string bytes = slurp(path);
    // Zip numbers are stored with the lowest byte first, so 100 becomes 64 00 00 00 in hex.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
    };
    // Local header: uncompressed size at offset 22; central directory entry: at offset 24.
    size_t local = bytes.find(std::string("PK\x03\x04", 4), 1);
    size_t central = bytes.find(std::string("PK\x01\x02", 4));
    // The first central record belongs to ok.txt, so a second search finds the one for bomb.bin.
    // The local search above starts at 1 for the same reason, to pass over the header at offset 0.
    central = bytes.find(std::string("PK\x01\x02", 4), central + 1);
    ASSERT_NE(local, std::string::npos);
    ASSERT_NE(central, std::string::npos);
    // Both headers get the same false size, so they agree with each other. Only counting the
    // unpacked bytes shows that the entry holds 50000 and not 100.
    put32(local + 22, 100);
    put32(central + 24, 100);
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string error;
    EXPECT_FALSE(zip.unzip(path, root + "/out", error));
    // Caught as the bytes come, before the whole entry is written out.
    EXPECT_NE(error.find("more than its declared size"), std::string::npos) << error;
    // ok.txt came before the bad entry and may already have been unpacked, yet neither it nor a
    // temporary folder remains.
    EXPECT_EQ(tree(root), (std::set<std::string>{"lie.zip"}));
}

}  // namespace
}  // namespace vk
