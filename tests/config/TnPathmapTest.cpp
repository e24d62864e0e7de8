/*
 * Exercises path classification and the pathmap that rewrites absolute paths between two hosts.
 * Free helpers classify a path as DOS, UNC, Unix or NFS and compare paths by whole components
 * whatever their separators. TnPath wraps one path, joins it onto a folder, and translates it from
 * a source pathmap to a destination pathmap. A TnPathmap holds a direct map keyed by path prefix
 * and a logical map keyed by name, filled from sectioned text, a file or a record. Tables of cases
 * pin each rule, and every written form must read back to the same entries.
 */
#include "config/TnPathmap.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "config/TnPath.h"
#include "core/TnStringList.h"
#include "support/TnAwkwardTexts.h"
#include "support/TnFormTesting.h"

namespace fs = std::filesystem;

namespace {

using Entries = std::map<std::string, std::string>;

// Lists the keys and looks each one up, so the resulting sorted std::map lets comparisons ignore
// the hash's slot order.
Entries entriesOf(const TnStringHash& map) {
  TnStringList keys;
  map.keys(keys);
  Entries entries;
  for (int i = 0; i < keys.count(); ++i) entries[str(*keys.at(i))] = str(*map.find(*keys.at(i)));
  return entries;
}

// The output starts as "stale", so a translation that writes nothing shows up as a failure; even
// an empty or unchanged path must be written back.
std::string translated(const std::string& path, const TnPathmap& source,
                       const TnPathmap& destination) {
  TnString result("stale");
  TnPath(tn(path)).translate(result, source, destination);
  return str(result);
}

// A host after two backslashes makes UNC, while bare backslashes and relative backslash paths are
// DOS but not absolute. A drive letter with either separator is absolute DOS, but a digit drive is
// not absolute. A colon without a following separator reads as host:path NFS ("C:x"), unless a
// slash comes before it ("a/b:c").
TEST(TnPath, ClassifiesAndJudgesAbsolute) {
  struct Case {
    const char* path;
    TnPathKind kind;
    const char* name;
    bool absolute;
  } cases[] = {
      {"", TN_PATH_UNKNOWN, "unknown", false},
      {"\\\\host\\share", TN_PATH_UNC, "unc", true},
      {"\\\\", TN_PATH_DOS, "dos", false},
      {"\\", TN_PATH_DOS, "dos", false},
      {"dir\\file", TN_PATH_DOS, "dos", false},
      {"C:\\x", TN_PATH_DOS, "dos", true},
      {"C:/x", TN_PATH_DOS, "dos", true},
      {"C:\\", TN_PATH_DOS, "dos", true},
      {"1:\\x", TN_PATH_DOS, "dos", false},
      {"/mnt/x", TN_PATH_UNIX, "unix", true},
      {"/", TN_PATH_UNIX, "unix", true},
      {"host:/export", TN_PATH_NFS, "nfs", true},
      {"C:x", TN_PATH_NFS, "nfs", true},
      {"a/b:c", TN_PATH_UNKNOWN, "unknown", false},
      {"ab", TN_PATH_UNKNOWN, "unknown", false},
      {"C:", TN_PATH_UNKNOWN, "unknown", false},
      {"relative/file", TN_PATH_UNKNOWN, "unknown", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(classifyPath(c.path), c.kind);
    const TnPath path(c.path);
    EXPECT_EQ(path.kind(), c.kind);
    EXPECT_EQ(str(path.kindName()), c.name);
    EXPECT_EQ(path.isAbsolute(), c.absolute);
    EXPECT_EQ(str(path.path()), c.path);
  }
  // A kind outside the enumeration still names itself "unknown".
  EXPECT_EQ(str(TnPath::kindName(static_cast<TnPathKind>(9))), "unknown");
  EXPECT_EQ(TnPath().kind(), TN_PATH_UNKNOWN);
  EXPECT_EQ(TnPath().typeCode(), 77);
}

// The folder's kind sets both the separator and the result's kind, and a trailing separator on the
// folder is not doubled. A path that is already absolute ignores the folder, and an empty folder
// leaves the path relative and unknown.
TEST(TnPath, MakeAbsoluteJoinsWithTheFoldersSeparator) {
  struct Case {
    const char* path;
    const char* folder;
    const char* expected;
    TnPathKind kind;
  } cases[] = {
      {"dir\\file", "C:\\work", "C:\\work\\dir\\file", TN_PATH_DOS},
      {"file", "C:\\work\\", "C:\\work\\file", TN_PATH_DOS},
      {"file", "\\\\srv\\share", "\\\\srv\\share\\file", TN_PATH_UNC},
      {"a/b", "/home/ann", "/home/ann/a/b", TN_PATH_UNIX},
      {"a", "/home/ann/", "/home/ann/a", TN_PATH_UNIX},
      {"a", "host:/export", "host:/export/a", TN_PATH_NFS},
      {"C:\\abs", "/home/ann", "C:\\abs", TN_PATH_DOS},
      {"/abs", "C:\\work", "/abs", TN_PATH_UNIX},
      {"file", "", "file", TN_PATH_UNKNOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " + " + c.path);
    TnPath path(c.path);
    path.makeAbsolute(c.folder);
    EXPECT_EQ(str(path.path()), c.expected);
    EXPECT_EQ(path.kind(), c.kind);
  }
}

// Backslash, slash, doubled and trailing separators count alike, and the comparison is
// case-sensitive. leadingKeyLength equals the shared count only when every component of the prefix
// leads the path, and is 0 otherwise. A prefix longer than the path, "/" and "" all give 0.
TEST(TnPath, ComponentsAreCountedWhole) {
  struct Case {
    const char* prefix;
    const char* path;
    int shared;
    int leading;
  } cases[] = {
      {"C:\\proj", "C:\\proj\\a\\b.txt", 2, 2},
      {"\\\\srv\\x", "/srv/x/y", 2, 2},
      {"/mnt//proj/", "/mnt/proj", 2, 2},
      // Only the drive letter agrees: the key does not lead the path.
      {"C:\\other\\b", "C:\\proj\\b\\c", 1, 0},
      {"C:\\x\\y", "C:\\z\\y", 1, 0},
      {"/a/b/c", "/a/b", 0, 0},
      {"/", "/a", 0, 0},
      {"", "/a", 0, 0},
      {"C:\\Proj", "C:\\proj", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + " | " + c.path);
    EXPECT_EQ(sharedComponentCount(c.prefix, c.path), c.shared);
    EXPECT_EQ(leadingKeyLength(c.prefix, c.path), c.leading);
  }
}

// Backslash is used for DOS and UNC targets, slash for Unix and NFS. The key matches by
// components, so "/C:/proj" still leads. A key equal to the whole path leaves "", and a key that
// does not lead returns the path unchanged.
TEST(TnPath, RemainderTakesTheTargetsSeparator) {
  const TnPath path("C:\\proj\\a\\b.txt");
  EXPECT_EQ(str(path.remainderAfter("C:\\proj", TN_PATH_UNIX)), "/a/b.txt");
  EXPECT_EQ(str(path.remainderAfter("C:/proj", TN_PATH_NFS)), "/a/b.txt");
  EXPECT_EQ(str(path.remainderAfter("/C:/proj", TN_PATH_UNC)), "\\a\\b.txt");
  EXPECT_EQ(str(path.remainderAfter("C:\\proj", TN_PATH_DOS)), "\\a\\b.txt");
  EXPECT_EQ(str(path.remainderAfter("C:\\proj\\a\\b.txt", TN_PATH_UNIX)), "");
  EXPECT_EQ(str(path.remainderAfter("D:\\proj", TN_PATH_UNIX)), "C:\\proj\\a\\b.txt");
}

TEST(TnPath, ForwardSlashes) {
  EXPECT_EQ(str(forwardSlashes("\\\\srv\\a/b\\")), "//srv/a/b/");
  EXPECT_EQ(str(forwardSlashes("")), "");
}

// The result always ends in a forward slash, even after a DOS path ("C:\\a/"). Climbing past the
// root stops at "/", a relative path that runs out gives "", and zero levels returns the path with
// a slash appended.
TEST(TnPath, ParentDirectoryIsALocalFolder) {
  struct Case {
    const char* path;
    int levels;
    const char* expected;
  } cases[] = {
      {"/opt/zem/tarn", 1, "/opt/zem/"},
      {"/opt/zem/tarn/", 1, "/opt/zem/"},
      {"/opt//zem//tarn", 2, "/opt/"},
      {"/opt/zem/tarn/bin/prog", 2, "/opt/zem/tarn/"},
      {"C:\\a\\b", 1, "C:\\a/"},
      {"/opt", 1, "/"},
      {"/opt/zem", 5, "/"},
      {"prog", 1, ""},
      {"bin/prog", 3, ""},
      {"", 1, ""},
      {"/opt/zem", 0, "/opt/zem/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path << " " << c.levels);
    EXPECT_EQ(str(parentDirectory(c.path, c.levels)), c.expected);
  }
  EXPECT_EQ(str(parentDirectoryOf("/opt/zem/tarn")), "/opt/zem/");
}

// A client on a drive-letter host and a worker with mount points.
class TnPathTranslation : public testing::Test {
 protected:
  // Keys holding backslashes are braced. The worker maps the client's three C:\\proj keys to mount
  // points, has keys of its own, and knows only one of the client's two logical names.
  void SetUp() override {
    client_.parse(
        "[direct]\n"
        "{C:\\proj} = {C:\\proj}\n"
        "{C:\\proj\\renders} = R:\\\n"
        "{C:\\proj\\out} = O:\\\n"
        "/net/clientonly = /net/clientonly\n"
        "[logical]\n"
        "assets = {\\\\fs\\assets}\n"
        "lib = /opt/lib\n");
    worker_.parse(
        "[direct]\n"
        "{C:\\proj} = /mnt/proj\n"
        "{C:\\proj\\renders} = /mnt/renders\n"
        "{C:\\proj\\out} = /mnt/out/\n"
        "/net = /remote\n"
        "/shared = /mnt/shared\n"
        "[logical]\n"
        "assets = /mnt/assets\n");
  }

  TnPathmap client_;
  TnPathmap worker_;
};

// Parsing drops the braces and the spaces around "=", but keeps trailing separators inside the
// values.
TEST_F(TnPathTranslation, MapsReadFromText) {
  EXPECT_EQ(entriesOf(client_.directMap()), (Entries{{"C:\\proj", "C:\\proj"},
                                                     {"C:\\proj\\renders", "R:\\"},
                                                     {"C:\\proj\\out", "O:\\"},
                                                     {"/net/clientonly", "/net/clientonly"}}));
  EXPECT_EQ(entriesOf(client_.logicalMap()),
            (Entries{{"assets", "\\\\fs\\assets"}, {"lib", "/opt/lib"}}));
  EXPECT_EQ(str(*worker_.directMap().find("C:\\proj")), "/mnt/proj");
}

// The order tried is: a source direct key that leads, replaced by the destination's value for that
// key; then the destination's own direct keys; then logical names whose source value leads.
// "/fs/assets/tex" matches "\\\\fs\\assets" by components, and "lib" stays because the worker
// lacks that name. A relative DOS path still comes back with forward slashes.
TEST_F(TnPathTranslation, ClientPathsToTheWorker) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:\\proj\\a\\b.txt", "/mnt/proj/a/b.txt"},
      {"C:\\proj", "/mnt/proj"},
      // The longest key that leads the path wins, whatever the slot order.
      {"C:\\proj\\renders\\f1.exr", "/mnt/renders/f1.exr"},
      // The replacing value is joined as written, trailing separator and all.
      {"C:\\proj\\out\\f1.exr", "/mnt/out//f1.exr"},
      // Sharing only the drive letter, or a first component, is no match.
      {"C:\\projects\\x", "C:\\projects\\x"},
      {"C:\\other\\proj\\a", "C:\\other\\proj\\a"},
      {"c:\\proj\\a", "c:\\proj\\a"},
      // The client names this prefix and the worker does not: left alone, and neither the
      // worker's own /net nor the logical names are tried.
      {"/net/clientonly/y", "/net/clientonly/y"},
      // No client key leads: the worker's own keys are tried next.
      {"/net/other/y", "/remote/other/y"},
      {"/shared/a", "/mnt/shared/a"},
      // Then the logical names, by the client's prefix for the name.
      {"\\\\fs\\assets\\tex\\a.png", "/mnt/assets/tex/a.png"},
      {"/fs/assets/tex", "/mnt/assets/tex"},
      {"/opt/lib/x.so", "/opt/lib/x.so"},
      {"D:\\other", "D:\\other"},
      {"host:/export/a", "host:/export/a"},
      // Relative and unrecognised paths ignore both maps.
      {"dir\\file", "dir/file"},
      {"relative/file", "relative/file"},
      {"ab", "ab"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(translated(c.path, client_, worker_), c.expected);
  }
}

// "/mnt/assets" is the worker's logical value and becomes the client's value. "/mnt/proj/a" stays
// because "/mnt/proj" is only ever a value, never a key. The remainder "\\f1.exr" joins "R:\\" as
// written, doubling the separator.
TEST_F(TnPathTranslation, WorkerPathsToTheClient) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"/mnt/assets/tex/a.png", "\\\\fs\\assets\\tex\\a.png"},
      {"/mnt/assets", "\\\\fs\\assets"},
      {"/mnt/proj/a", "/mnt/proj/a"},
      // The client's own key leads it: its value replaces it.
      {"C:\\proj\\renders\\f1.exr", "R:\\\\f1.exr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(translated(c.path, worker_, client_), c.expected);
  }
}

// All three keys are equal by components and lead with the same length, so the winner is whichever
// key keys() lists first, read here rather than assumed.
TEST(TnPathTranslationTies, FirstKeyInSlotOrderWinsATie) {
  TnPathmap source;
  TnPathmap destination;
  for (const char* key : {"/mnt/proj", "\\mnt\\proj", "/mnt//proj/"}) {
    source.setDirect(key, key);
    destination.setDirect(key, tn(std::string("/via") + key));
  }
  TnStringList order;
  source.directMap().keys(order);
  ASSERT_EQ(order.count(), 3);
  EXPECT_EQ(translated("/mnt/proj/a", source, destination), "/via" + str(*order.at(0)) + "/a");
}

// Even an empty map writes both headers, and entries are written as key=value with no spaces.
TEST(TnPathmap, TextListsDirectThenLogical) {
  TnPathmap map;
  EXPECT_FALSE(map.hasEntries());
  EXPECT_EQ(str(map.text()), "[direct]\n[logical]\n");
  map.setDirect("/net/proj", "/mnt/proj");
  EXPECT_TRUE(map.hasEntries());
  map.setLogical("p", "/mnt/p");
  EXPECT_EQ(str(map.text()), "[direct]\n/net/proj=/mnt/proj\n[logical]\np=/mnt/p\n");
  TnPathmap reread;
  reread.parse(map.text());
  EXPECT_EQ(entriesOf(reread.directMap()), entriesOf(map.directMap()));
  EXPECT_EQ(entriesOf(reread.logicalMap()), entriesOf(map.logicalMap()));
}

// What one bare word would not give back is written as blocks and marks that join back into it.
TEST(TnPathmap, TextWritesEachKeyAndValueSoThatItReadsBack) {
  // Each case pairs one direct entry with the exact line text() must write for it. Empty strings,
  // a value starting with '#' and a "}" inside a key all come out braced.
  const struct {
    std::string key;
    std::string value;
    std::string line;
  } cases[] = {
      {"/net/proj", "/mnt/proj", "/net/proj=/mnt/proj"},
      {"C:\\proj", "R:\\", "{C:\\proj}=R:\\"},
      {"C:\\", "\\\\srv\\c$\\x", "{C:}\\={\\\\srv\\c${$}}{\\x}"},
      {"my proj", "/mnt/my proj", "{my proj}={/mnt/my proj}"},
      {"a}b\\", "x} y", "{a}}{b}\\={x}}{ y}"},
      {"", "", "{}={}"},
      {"k", "#not a comment", "k={#not a comment}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    TnPathmap map;
    map.setDirect(tn(c.key), tn(c.value));
    EXPECT_EQ(str(map.text()), "[direct]\n" + c.line + "\n[logical]\n");
    TnPathmap reread;
    reread.parse(map.text());
    EXPECT_EQ(entriesOf(reread.directMap()), entriesOf(map.directMap()));
  }
}

// Every printable awkward text as a key and as a value of both maps, alone and all in one map.
TEST(TnPathmap, AwkwardKeysAndValuesReadBack) {
  // In the combined map the "/x" and "y" suffixes make each value differ from its key, so every
  // text must survive next to all the others.
  TnPathmap all;
  for (const std::string& text : awkwardPrintableTexts()) {
    SCOPED_TRACE(text);
    TnPathmap one;
    one.setDirect(tn(text), tn(text));
    one.setLogical(tn(text), "/v");
    one.setLogical("n", tn(text));
    TnPathmap reread;
    reread.parse(one.text());
    EXPECT_EQ(entriesOf(reread.directMap()), entriesOf(one.directMap()));
    EXPECT_EQ(entriesOf(reread.logicalMap()), entriesOf(one.logicalMap()));
    all.setDirect(tn(text), tn(text + "/x"));
    all.setLogical(tn(text + "y"), tn(text));
  }
  TnPathmap reread;
  reread.parse(all.text());
  EXPECT_EQ(entriesOf(reread.directMap()), entriesOf(all.directMap()));
  EXPECT_EQ(entriesOf(reread.logicalMap()), entriesOf(all.logicalMap()));
}

// A later "/a" replaces the earlier value, and entries missing from later text stay. Lines under
// the unknown "[other]" header enter neither map. parseBytes with a null pointer or a negative
// length adds nothing.
TEST(TnPathmap, ParsingAddsAndReplacesButNeverRemoves) {
  TnPathmap map;
  map.parse("[direct]\n/a = /x\n/b = /y\n[other]\n/c = /z\n");
  map.parseText("[direct]\n/a = /w\n[logical]\nn = /v\n");
  const std::string bytes = "[logical]\nm = /u\n";
  map.parseBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  map.parseBytes(nullptr, 5);
  map.parseBytes(bytes.data(), -1);
  EXPECT_EQ(entriesOf(map.directMap()), (Entries{{"/a", "/w"}, {"/b", "/y"}}));
  EXPECT_EQ(entriesOf(map.logicalMap()), (Entries{{"n", "/v"}, {"m", "/u"}}));
}

TEST(TnPathmap, ReadsAFile) {
  std::string pattern = (fs::temp_directory_path() / "tnpathmap-XXXXXX").string();
  // mkdtemp fills in the X's in place and creates a unique folder for the map file.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string file = pattern + "/farm.map";
  // The double-quoted value keeps its inner space and loses the quotes.
  std::ofstream(file) << "[direct]\n{C:\\proj} = /mnt/proj\n[logical]\np = \"/mnt/my proj\"\n";
  const TnPathmap map(tn(file));
  EXPECT_EQ(entriesOf(map.directMap()), (Entries{{"C:\\proj", "/mnt/proj"}}));
  EXPECT_EQ(entriesOf(map.logicalMap()), (Entries{{"p", "/mnt/my proj"}}));

  // A missing file gives an empty map, not an error.
  TnPathmap missing(tn(pattern + "/missing.map"));
  EXPECT_FALSE(missing.hasEntries());
  fs::remove_all(pattern);
}

// The copy and the assigned map keep their entries after the original changes. The binary bytes
// read back directly. The text form lists logical_map before direct_map and is read after being
// wrapped in a pack element.
TEST(TnPathmap, CopiesAreDeepAndBothFormsRoundTrip) {
  TnPathmap map;
  map.setDirect("C:\\proj", "/mnt/proj");
  map.setLogical("p", "/mnt/p");
  TnPathmap copy(map);
  TnPathmap assigned;
  assigned = map;
  map.setDirect("C:\\proj", "/changed");
  for (const TnPathmap* other : {&copy, &assigned}) {
    EXPECT_EQ(entriesOf(other->directMap()), (Entries{{"C:\\proj", "/mnt/proj"}}));
    EXPECT_EQ(entriesOf(other->logicalMap()), (Entries{{"p", "/mnt/p"}}));
  }

  EXPECT_EQ(copy.typeCode(), 154);
  TnString name;
  EXPECT_EQ(str(copy.typeName(name)), "pathmap");
  const TnBytes copyBytes = copy.toBinary();
  TnPathmap fromBinary;
  ASSERT_EQ(fromBinary.fromBinary(copyBytes.data(), copyBytes.length()), kReadOk);
  EXPECT_EQ(entriesOf(fromBinary.directMap()), entriesOf(copy.directMap()));
  EXPECT_EQ(entriesOf(fromBinary.logicalMap()), entriesOf(copy.logicalMap()));

  const TnBytes copyText = copy.toText();
  const std::string text = std::string(copyText.data(), copyText.length());
  EXPECT_LT(text.find("logical_map"), text.find("direct_map"));
  const std::string document = "<pack>\n" + text + "\n</pack>";
  TnPathmap fromText;
  ASSERT_EQ(fromText.fromText(document.data(), static_cast<int64_t>(document.size())), kReadOk);
  EXPECT_EQ(entriesOf(fromText.directMap()), entriesOf(copy.directMap()));
  EXPECT_EQ(entriesOf(fromText.logicalMap()), entriesOf(copy.logicalMap()));
}

}  // namespace
