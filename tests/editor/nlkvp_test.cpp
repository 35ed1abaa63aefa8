// The key/value record files: records read back as they were written, the layout of the format's
// own example, and malformed files giving errors instead of stopping the game.
#include <gtest/gtest.h>

#include "editor/nlkvp.hpp"
#include "harness.hpp"
#include "runtime/files.hpp"

namespace vk {
namespace {

// Each struct here is followed by a sibling (after_c, after_b, after_a), so a reader that steps
// back too few or too many levels when a struct closes puts that member in the wrong record.
KvStruct deep3() {
    return KvStruct{{"a", KvStruct{{"b", KvStruct{{"c", KvStruct{{"x", 1.0}, {"y", "deep"}}}, {"after_c", true}}},
                                   {"after_b", -2.5}}},
                    {"after_a", "top"}};
}

struct RoundTrip {
    const char* name;
    KvStruct record;
};

TEST(Nlkvp, RecordsReadBackAsWritten) {
    // Several values sit at limits. -9007199254740993 is one beyond 2^53 in size, so it survives
    // only if it never passes through a double; 1e20 is too big for int64 and has to stay a
    // double. Tabs also mark nesting, so "\tone more" one level down is stored behind two tabs and
    // only the first may be stripped.
    const RoundTrip cases[] = {
        {"empty record", KvStruct{}},
        {"empty array", KvStruct{{"list", KvArray{}}}},
        {"empty array then more", KvStruct{{"list", KvArray{}}, {"n", 3.0}}},
        {"empty struct last at the end", KvStruct{{"n", 1.0}, {"s", KvStruct{}}}},
        {"empty struct last of a nested one", KvStruct{{"outer", KvStruct{{"v", 2.0}, {"inner", KvStruct{}}}}, {"z", 9.0}}},
        {"empty struct in the middle", KvStruct{{"s", KvStruct{}}, {"n", 1.0}}},
        {"three deep", deep3()},
        {"leading-tab strings", KvStruct{{"t", "\t\ttabbed"}, {"in", KvStruct{{"u", "\tone more"}}}}},
        {"empty string", KvStruct{{"e", ""}, {"f", KvStruct{{"g", ""}}}}},
        {"every type", KvStruct{{"num", 0.1}, {"big", int64_t{-9007199254740993}}, {"yes", true}, {"no", false},
                                {"txt", "hello world"}, {"neg", -1e-300}, {"whole", 1e20}}},
        {"array of structs and arrays",
         KvStruct{{"levels", KvArray{KvStruct{{"levelIcon", "normal"}, {"isModded", false}}, KvStruct{},
                                     KvArray{1.0, "x", KvArray{}}, KvStruct{{"k", 2.0}}}},
                  {"uploadId", -1.0}}},
        {"struct elements last", KvStruct{{"l", KvArray{KvStruct{{"a", 1.0}}, KvStruct{}}}}},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        KvWriteResult w = nlkvp_serialise(c.record);
        // Stops the test on failure, because the parse below needs the text of a successful write.
        ASSERT_TRUE(w.ok) << w.error;
        KvReadResult r = nlkvp_parse(w.text);
        ASSERT_TRUE(r.ok) << r.error << "\n" << w.text;
        EXPECT_TRUE(r.record == c.record) << w.text;
        // Writing what was read gives the very same text.
        KvWriteResult again = nlkvp_serialise(r.record);
        EXPECT_EQ(again.text, w.text);
    }
}

TEST(Nlkvp, TheFormatsExampleHasItsFourteenLines) {
    KvStruct rec{{"levels", KvArray{KvStruct{{"levelIcon", "normal"}, {"isModded", false}}}}, {"uploadId", -1.0}};
    KvWriteResult w = nlkvp_serialise(rec);
    ASSERT_TRUE(w.ok);
    // Members of the struct element carry one tab, while the array around it adds none. The blank
    // line closes the struct, which is why uploadId is read at the top level again. There is no
    // final line break, and -1.0 is written as -1.
    EXPECT_EQ(w.text,
              "levels\narray\n1\nstruct\n\tlevelIcon\n\tstring\n\tnormal\n\tisModded\n\tbool\n\tfalse\n\nuploadId\nnumber\n-1");
    EXPECT_EQ(nlkvp_serialise(KvStruct{}).text, "");
}

TEST(Nlkvp, ReaderRulesOfTheFormat) {
    // A bool is true only for "true"; a later member replaces an earlier one; order is free; a
    // final line break and CRLF endings are taken; fixed arrays are read.
    KvReadResult r = nlkvp_parse("b\r\nbool\r\nTrue\r\nn\nnumber\n\t 5 \nn\nnumber\n6\nf\nfixed_array\nnumber\n2\n1\n2\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(*kv_get(r.record, "b")->boolean(), false);
    EXPECT_EQ(*kv_get(r.record, "n")->number(), 6);
    ASSERT_NE(kv_get(r.record, "f")->array(), nullptr);
    EXPECT_EQ(kv_get(r.record, "f")->array()->size(), 2u);
    KvReadResult s = nlkvp_parse("fa\nfixed_array\nstruct\n2\n\tx\n\tnumber\n\t1\n\n\tx\n\tnumber\n\t2\n");
    ASSERT_TRUE(s.ok) << s.error;
    // The second element is checked because both structs use the key x: without the blank line
    // ending the first, its x would merely be replaced.
    EXPECT_EQ(*kv_get(*(*kv_get(s.record, "fa")->array())[1].record(), "x")->number(), 2);
}

TEST(Nlkvp, MalformedFilesGiveErrors) {
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "a\narray\n1\n";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"unknown type", "x\nquaternion\n1"},
        {"truncated after the key", "x"},
        {"truncated after the type", "x\nnumber"},
        {"truncated array", "l\narray\n3\nnumber\n1"},
        {"huge count", "l\narray\n99999999999"},
        {"negative count", "l\narray\n-1\n"},
        {"count is no number", "l\narray\nmany\n"},
        {"not a number", "x\nnumber\n12abc"},
        {"nan", "x\nnumber\nnan"},
        {"infinite", "x\nnumber\n1e999"},
        {"int64 overflow", "x\nint64\n99999999999999999999"},
        {"deep nesting of arrays", deep},
        {"member without its tabs", "s\nstruct\n\tk\nnumber\n1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KvReadResult r = nlkvp_parse(c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        // Nothing read before the error is handed out, as with the truncated array, which
        // announces three elements and holds one.
        EXPECT_TRUE(r.record.empty());
    }
    // Matches only part of the message, so the text around it may change as long as the offending
    // type is named.
    EXPECT_NE(nlkvp_parse("x\nquaternion\n1").error.find("Unknown Type:quaternion"), std::string::npos);
}

TEST(Nlkvp, TheWriterRefusesWhatWouldNotReadBack) {
    // Line breaks would split a name or value over two lines, and an empty name would look like
    // the blank line that closes a struct. Tabs are refused in names but allowed in string values.
    // Infinity is refused because the reader rejects it too. The nested case shows that an error
    // deep inside reaches the top.
    const KvStruct cases[] = {
        KvStruct{{"name\nbreak", 1.0}},
        KvStruct{{"tab\tname", 1.0}},
        KvStruct{{"", 1.0}},
        KvStruct{{"s", "two\nlines"}},
        KvStruct{{"s", "carriage\rreturn"}},
        KvStruct{{"inner", KvStruct{{"s", KvArray{"ok", "not\nok"}}}}},
        KvStruct{{"n", std::numeric_limits<double>::infinity()}},
    };
    for (const KvStruct& c : cases) {
        KvWriteResult w = nlkvp_serialise(c);
        EXPECT_FALSE(w.ok);
        EXPECT_FALSE(w.error.empty());
    }
}

TEST(Nlkvp, FilesAreWrittenAtomicallyAndRefusedOnesLeaveTheOldFile) {
    test::Harness h;
    FileSystem& fs = h.g().files();
    // Puts the old content in place: a is 1, which both failed writes below must leave untouched.
    ASSERT_TRUE(nlkvp_write_file(fs, "modData/x.nlkvp", KvStruct{{"a", 1.0}}));
    std::string error;
    EXPECT_FALSE(nlkvp_write_file(fs, "modData/x.nlkvp", KvStruct{{"a", "bad\nvalue"}}, &error));
    EXPECT_FALSE(error.empty());
    fs.fail_writes_after(3);
    // This record is valid, so the failure comes from the file system and not from the serialiser.
    EXPECT_FALSE(nlkvp_write_file(fs, "modData/x.nlkvp", KvStruct{{"a", 2.0}, {"b", 3.0}}));
    fs.fail_writes_after(-1);
    KvReadResult r = nlkvp_read_file(fs, "modData/x.nlkvp");
    ASSERT_TRUE(r.ok);
    // Still 1: neither the refused text nor the 2 of the interrupted write got into the file.
    EXPECT_EQ(*kv_get(r.record, "a")->number(), 1);
    EXPECT_FALSE(nlkvp_read_file(fs, "modData/missing.nlkvp").ok);
}

}  // namespace
}  // namespace vk
