/*
 * Exercises the file helpers against real entries in a fresh temporary folder per test: existence
 * and attribute checks, whole and ranged reads, writes and appends, path splitting, directory
 * listing, creation and tree removal, record files in binary and text form, and the process
 * helpers. The fixture makes the folder in SetUp and removes it in TearDown. Its helpers write raw
 * bytes, read them back and capture standard output, so printed warnings can be compared exactly.
 * Tests that change the working directory put it back before they end. Each FIFO reader and writer
 * call runs through finishesWithoutWaiting, and the test expects true from every one.
 */
#include "core/TnFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/TnDirectory.h"
#include "core/TnFileForms.h"
#include "core/TnFileList.h"
#include "core/TnFiles.h"
#include "core/TnStringList.h"
#include "core/TnTextNode.h"
#include "support/TnFifoWatchdog.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh folder under the system's temporary folder, removed at the end by the
// standard library rather than by the code under test.
class TnFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tnfile-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable buffer; a
    // null return stops the test before root_ is set.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    // Folders a test made unreadable are opened up again so that they can be removed.
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      // is_directory follows links, so the is_symlink check keeps chmod from changing a folder
      // outside root_ through a link; 0700 gives the owner back the access that removal needs.
      if (entry.is_directory() && !entry.is_symlink()) chmod(entry.path().c_str(), 0700);
    }
    fs::remove_all(root_);
  }

  // Joins with a plain '/' and no normalising, so the results compare byte for byte with the paths
  // that TnDirectory and TnFile report.
  std::string at(const std::string& name) const { return root_ + "/" + name; }
  TnString path(const std::string& name) const { return TnString(at(name).c_str()); }

  static void put(const std::string& file, const std::string& bytes) {
    // Binary mode and truncation: the file holds exactly the given bytes, with no newline
    // translation and no old tail.
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::string contentsOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Copies length() bytes rather than stopping at the first NUL, so embedded zero bytes take part
  // in comparisons.
  static std::string text(const TnString& s) { return std::string(s.cStr(), s.length()); }
  // Returns everything run wrote to standard output; an empty result means it printed nothing.
  // These captures must not be nested.
  static std::string printed(const std::function<void()>& run) {
    testing::internal::CaptureStdout();
    run();
    return testing::internal::GetCapturedStdout();
  }

  std::string root_;
};

std::string joined(const TnStringList& list) { return list.joinStrings("|").cStr(); }

TEST_F(TnFileTest, PathGuardRefusesFrom260BytesWithOneWarning) {
  const std::string dir = at("d");
  fs::create_directory(dir);
  // The name fills the path to exactly 259 bytes: dir, one '/', then 259 - dir.size() - 1 letters.
  // tooLong adds one byte for 260.
  const std::string longest = dir + "/" + std::string(259 - dir.size() - 1, 'f');
  ASSERT_EQ(longest.size(), 259u);
  put(longest, "x");
  const std::string tooLong = longest + "g";
  using Test = bool (*)(const TnString&);
  // Every guarded check shares the bool(const TnString&) signature, so one loop applies the same
  // two probes to each.
  const std::pair<const char*, Test> guarded[] = {
      {"fileExists", fileExists},
      {"pathExists", pathExists},
      {"isDirectory", isDirectory},
      {"isHiddenFile", isHiddenFile},
      {"clearHiddenAttribute", clearHiddenAttribute},
  };
  for (const auto& entry : guarded) {
    const char* name = entry.first;
    const Test test = entry.second;
    // At 259 bytes no warning may be printed, whatever the answer.
    EXPECT_EQ(printed([&] { test(TnString(longest.c_str())); }), "") << name;
    // Starts true, so the later EXPECT_FALSE shows the call itself returned false at 260 bytes.
    bool answer = true;
    EXPECT_EQ(printed([&] { answer = test(TnString(tooLong.c_str())); }),
              "WARNING: " + tooLong + " exceeds MAX_PATH.\n")
        << name;
    EXPECT_FALSE(answer) << name;
  }
  // The 259-byte file really exists, so the refusals above come from the length limit and not from
  // a missing entry.
  EXPECT_TRUE(fileExists(longest.c_str()));
  // readFile refuses with the same single warning and yields an empty string.
  EXPECT_EQ(printed([&] { EXPECT_EQ(text(readFile(tooLong.c_str())), ""); }),
            "WARNING: " + tooLong + " exceeds MAX_PATH.\n");
}

TEST_F(TnFileTest, TestsAndAttributesByKindOfEntry) {
  put(at("file"), "x");
  put(at(".hidden"), "x");
  fs::create_directory(at("folder"));
  fs::create_symlink(at("file"), at("link"));
  fs::create_symlink(at("gone"), at("dangling"));
  fs::create_directory_symlink(at("folder"), at("folderlink"));
  struct Case {
    const char* name;
    bool exists, directory, link, hidden;
  };
  // A dangling link counts as a link but not as existing, since the existence checks follow it. A
  // link to a folder counts as both a link and a directory. Only the dot-prefixed name is hidden,
  // and clearHiddenAttribute succeeds exactly where the entry exists.
  const Case cases[] = {
      {"file", true, false, false, false},     {".hidden", true, false, false, true},
      {"folder", true, true, false, false},    {"missing", false, false, false, false},
      {"link", true, false, true, false},      {"dangling", false, false, true, false},
      {"folderlink", true, true, true, false},
  };
  for (const Case& c : cases) {
    const TnString p = path(c.name);
    EXPECT_EQ(fileExists(p), c.exists) << c.name;
    EXPECT_EQ(pathExists(p), c.exists) << c.name;
    EXPECT_EQ(isDirectory(p), c.directory) << c.name;
    EXPECT_EQ(isSymbolicLink(p), c.link) << c.name;
    EXPECT_EQ(isHiddenFile(p), c.hidden) << c.name;
    EXPECT_EQ(clearHiddenAttribute(p), c.exists) << c.name;
  }
  // "." starts with a dot yet is not reported hidden.
  EXPECT_FALSE(isHiddenFile(path(".")));
}

TEST_F(TnFileTest, ModificationTimeAndFullAccess) {
  put(at("f"), "x");
  // utimbuf is {access time, modification time}; only the second value is expected back.
  const utimbuf times{1000, 1234567890};
  ASSERT_EQ(utime(at("f").c_str(), &times), 0);
  EXPECT_EQ(fileModificationTime(path("f")), 1234567890);
  EXPECT_EQ(fileModificationTime(path("missing")), 0);

  chmod(at("f").c_str(), 0777);
  EXPECT_TRUE(everyoneHasFullAccess(path("f")));
  // Each mode lacks at least one of the nine bits of 0777, so full access needs every read, write
  // and execute bit for owner, group and others; std::oct makes a failure print the mode in octal.
  for (const mode_t mode : {0776, 0767, 0677, 0700, 0}) {
    chmod(at("f").c_str(), mode);
    EXPECT_FALSE(everyoneHasFullAccess(path("f"))) << std::oct << mode;
  }
  EXPECT_FALSE(everyoneHasFullAccess(path("missing")));
}

TEST_F(TnFileTest, ReadFileTakesEveryByteAsStored) {
  std::string bytes = "line\r\nnul\0byte\xff end";
  // 3 * 8192 + 17 = 24593 extra bytes, so the read has to go through several 8192-byte blocks and
  // a partial last one.
  bytes += std::string(3 * 8192 + 17, 'z');  // more than a few blocks
  put(at("binary"), bytes);
  put(at("empty"), "");
  fs::create_directory(at("folder"));

  EXPECT_EQ(text(readFile(path("binary"))), bytes);
  EXPECT_EQ(text(readFile(path("empty"))), "");
  // A missing file gives an empty string and, unlike the overlong path, prints nothing.
  EXPECT_EQ(printed([&] { EXPECT_EQ(text(readFile(path("missing"))), ""); }), "");
  // A folder reads as empty rather than failing loudly.
  EXPECT_EQ(text(readFile(path("folder"))), "");
}

TEST_F(TnFileTest, ReadFileTrustsTheBytesNotTheReportedSize) {
  // The system reports no size for this file, yet it has contents.
  const std::string status = text(readFile("/proc/self/status"));
  // rfind with position 0 tests for the "Name:" prefix; a read that trusted the reported size of
  // zero would return nothing.
  EXPECT_EQ(status.rfind("Name:", 0), 0u);
  EXPECT_GT(status.size(), 100u);
}

// A FIFO never ends while a writer may come: a configuration path naming one once held the
// reader (and the host) for good. Anything but a regular file is now refused at the open.
TEST_F(TnFileTest, ReadersRefuseAFifoAtOnce) {
  const std::string fifo = at("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  TnFile record;
  // Six readers, each returning true only when it refused: an empty string, -1 with out still
  // "kept", a zero count, or a null node. The fifth reads the root folder, which is neither a FIFO
  // nor a regular file.
  const std::vector<std::function<bool()>> readers = {
      [&] { return readFile(path("fifo")).length() == 0; },
      [&] {
        TnString out("kept");
        return readFileRange(path("fifo"), 0, 10, out) == -1 && text(out) == "kept";
      },
      [&] { return fromBinaryFile(record, path("fifo")) == 0; },
      [&] { return fromTextFile(record, path("fifo")) == 0; },
      [&] { return readFile(TnString(root_.c_str())).length() == 0; },
      [&] { return textNodeReadFile(fifo.c_str()) == nullptr; },
  };
  for (size_t i = 0; i < readers.size(); ++i) {
    EXPECT_TRUE(finishesWithoutWaiting(fifo, readers[i])) << "reader " << i;
  }
}

// Writers held their open on a FIFO for good, and wrote through a link planted in the file's
// place. Each now refuses at once whatever is not a regular file, and writes nothing there.
TEST_F(TnFileTest, WritersRefuseWhatIsNotARegularFileAtOnce) {
  const std::string fifo = at("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  put(at("target"), "kept");
  fs::create_symlink(at("target"), at("link"));
  TnFile record;
  TnTextNode* node = textNodeFromParenText("(a=1)");
  const TnString root(root_.c_str());
  // Each writer returns true when it ends without writing. The void writers always return true, so
  // for them only the reader check and the target contents decide. canAppendFile must answer
  // false, and the record writers must return 0.
  const std::vector<std::function<bool(const TnString&)>> writers = {
      [](const TnString& file) {
        writeFile(file, "w");
        return true;
      },
      [](const TnString& file) {
        appendFile(file, "a");
        return true;
      },
      [&root](const TnString& file) {
        appendTreeFile(root, file, "t");
        return true;
      },
      [](const TnString& file) { return !canAppendFile(file); },
      [&record](const TnString& file) { return toBinaryFile(record, file) == 0; },
      [&record](const TnString& file) { return toTextFile(record, file) == 0; },
      [node](const TnString& file) { return textNodeWriteFile(node, file.cStr()) == 0; },
  };
  // Four places: a FIFO with no reader, the same FIFO with a reader open, a link to "target", and
  // /dev/null, which is a character device.
  const struct {
    std::string path;
    bool fifoReader;
  } places[] = {{fifo, false}, {fifo, true}, {at("link"), false}, {"/dev/null", false}};
  for (const auto& place : places) {
    for (size_t i = 0; i < writers.size(); ++i) {
      // O_NONBLOCK lets this open return even though no writer holds the FIFO. Without it the test
      // itself would block here.
      const int reader = place.fifoReader ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
      const TnString file(place.path.c_str());
      EXPECT_TRUE(finishesWithoutWaiting(fifo, [&] { return writers[i](file); }))
          << "writer " << i << " on " << place.path;
      if (reader >= 0) {
        char byte = 0;
        // With nothing written, read finds end of file (0) or no data (-1); a positive count means
        // a writer put bytes into the FIFO.
        EXPECT_LE(read(reader, &byte, 1), 0) << "writer " << i;
        close(reader);
      }
    }
  }
  // Proves that no writer went through the planted link to its target.
  EXPECT_EQ(contentsOf(at("target")), "kept");
  // textNodeFromParenText returned a node that the test releases itself once every writer has run.
  textNodeFree(node);
}

TEST_F(TnFileTest, FileTooLongForAStringIsRefusedUnread) {
  // A sparse file: no disk space, but a length no string can hold.
  const int fd = open(at("huge").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // 2^31 + 10 = 2147483658 bytes, just past INT32_MAX (2147483647). ftruncate extends the file
  // without allocating its blocks.
  ASSERT_EQ(ftruncate(fd, (int64_t{1} << 31) + 10), 0);
  close(fd);

  TnString kept("kept");
  // Each refusal leaves the caller's data as it was: kept stays "kept", the TnFile keeps "old",
  // and the list read returns 0.
  EXPECT_FALSE(readFileInto(path("huge"), kept));
  EXPECT_STREQ(kept.cStr(), "kept");
  EXPECT_EQ(readFile(path("huge")).length(), 0);
  TnFile file;
  file.data() = "old";
  EXPECT_FALSE(file.readFile(path("huge")));
  EXPECT_STREQ(file.data().cStr(), "old");
  TnStringList list;
  EXPECT_EQ(fromBinaryFile(list, path("huge")), 0);

  // A range past 32-bit positions refuses too, with `out` unchanged; one within them reads.
  TnString out("o");
  // Offset 2147483642 with limit 0 means "to the end", and the end at 2147483658 does not fit in
  // 32 bits, so the result is -1.
  EXPECT_EQ(readFileRange(path("huge"), INT32_MAX - 5, 0, out), -1);
  EXPECT_STREQ(out.cStr(), "o");
  // Limit 3 reads bytes 2147483642 to 2147483644 and returns the next position, 2147483645, which
  // is INT32_MAX - 2. The holes read as zero bytes, so three NULs follow "o".
  EXPECT_EQ(readFileRange(path("huge"), INT32_MAX - 5, 3, out), INT32_MAX - 2);
  EXPECT_EQ(text(out), std::string("o\0\0\0", 4));
}

TEST_F(TnFileTest, ReadFileRangeCases) {
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += static_cast<char>('a' + i % 26);
  put(at("hundred"), hundred);
  // The literal is split in two because "\xffcd" would be read as a single hex escape rather than
  // 0xff then "cd".
  put(at("skips"),
      "ab\xff"
      "cd\xff");
  struct Case {
    const char* file;
    int32_t offset, limit, result;
    std::string appended;
  };
  // The result is the position after the read. A limit of 0 or below reads to the end, a limit
  // past the end is clipped at 100, and an offset at or past the end returns that offset with
  // nothing read. A negative offset or a missing file gives -1. In "skips" the 0xff bytes are
  // consumed but never appended, so a limit counts appended bytes: offset 0, limit 3 takes a, b,
  // skips 0xff, takes c, and stops at 4.
  const Case cases[] = {
      {"hundred", 0, 10, 10, hundred.substr(0, 10)},
      {"hundred", 0, 0, 100, hundred},
      {"hundred", 0, -3, 100, hundred},
      {"hundred", 95, 10, 100, hundred.substr(95)},
      {"hundred", 40, 5, 45, hundred.substr(40, 5)},
      {"hundred", 100, 0, 100, ""},
      {"hundred", 200, 0, 200, ""},
      {"hundred", -1, 0, -1, ""},
      {"skips", 0, 0, 6, "abcd"},
      {"skips", 0, 3, 4, "abc"},  // the skipped byte does not count
      {"skips", 2, 1, 4, "c"},
      {"missing", 0, 0, -1, ""},
  };
  for (const Case& c : cases) {
    // out starts as "<", so each case checks that the read appends to out instead of replacing it.
    TnString out("<");
    EXPECT_EQ(readFileRange(path(c.file), c.offset, c.limit, out), c.result)
        << c.file << " " << c.offset << " " << c.limit;
    EXPECT_EQ(text(out), "<" + c.appended) << c.file << " " << c.offset << " " << c.limit;
  }
  TnString out;
  // readFileFrom reads from offset 90 to the end and, like readFileRange, returns the end position
  // 100.
  EXPECT_EQ(readFileFrom(path("hundred"), 90, out), 100);
  EXPECT_EQ(text(out), hundred.substr(90));
}

TEST_F(TnFileTest, WritesAppendsAndCreations) {
  const TnString file = path("f");
  writeFile(file, TnString("one\0two", 7));
  EXPECT_EQ(contentsOf(at("f")), std::string("one\0two", 7));
  // The shorter write must not leave the tail of the longer content behind.
  writeFile(file, "short");
  EXPECT_EQ(contentsOf(at("f")), "short");
  appendFile(file, "+more");
  // appendFile creates a missing file.
  appendFile(path("new"), "fresh");
  EXPECT_EQ(contentsOf(at("f")), "short+more");
  EXPECT_EQ(contentsOf(at("new")), "fresh");

  // With the parent folder missing, write and append do nothing, and no folders are made on the
  // way.
  writeFile(path("nofolder/f"), "x");
  appendFile(path("nofolder/f"), "x");
  EXPECT_FALSE(fs::exists(at("nofolder")));

  EXPECT_TRUE(touchFile(path("touched")));
  EXPECT_TRUE(fs::exists(at("touched")));
  // Touching an existing file keeps its contents.
  EXPECT_TRUE(touchFile(file));
  EXPECT_EQ(contentsOf(at("f")), "short+more");
  // touchFile reports true here even though the parent folder does not exist.
  EXPECT_TRUE(touchFile(path("nofolder/t")));

  // canAppendFile creates the file when it can open it.
  EXPECT_TRUE(canAppendFile(path("appendable")));
  EXPECT_TRUE(fs::exists(at("appendable")));
  EXPECT_FALSE(canAppendFile(path("nofolder/a")));

  // removeFile returns false for a file already gone and for a folder.
  EXPECT_TRUE(removeFile(file));
  EXPECT_FALSE(removeFile(file));
  fs::create_directory(at("folder"));
  EXPECT_FALSE(removeFile(path("folder")));
}

TEST_F(TnFileTest, PathsAreUsedAsGivenWithoutAShell) {
  fs::create_directory(at("sub"));
  // Holds shell metacharacters. If the path passed through a shell, the $(...) and backtick parts
  // would create "pwned" files, which the checks below look for in the working directory and in
  // sub.
  const std::string odd = "a;b $(touch pwned) `touch pwned2` *?|&>x 'q\"";
  TnString file = path("sub/" + odd);
  writeFile(file, "odd");
  EXPECT_EQ(contentsOf(at("sub/" + odd)), "odd");
  EXPECT_EQ(text(readFile(file)), "odd");
  TnDirectory sub(path("sub"));
  // Exactly one entry besides "." and ".." means the odd name was stored as a single file, not
  // split or expanded.
  EXPECT_EQ(sub.count(), 3);  // ".", ".." and the one file
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(at("sub/pwned")));

  // A NUL inside a path would cut it to another file's name: such a path names nothing.
  put(at("real"), "real");
  // The explicit length keeps the NUL and ".bak" inside the string, so only a call that stopped at
  // the NUL would reach "real".
  const TnString cut((at("real") + std::string("\0.bak", 5)).c_str(),
                     static_cast<int32_t>(at("real").size() + 5));
  EXPECT_FALSE(fileExists(cut));
  EXPECT_EQ(readFile(cut).length(), 0);
  writeFile(cut, "overwritten");
  EXPECT_FALSE(removeFile(cut));
  EXPECT_FALSE(canAppendFile(cut));
  // "real" still holds its bytes, so neither the write nor the removal reached the prefix name.
  EXPECT_EQ(contentsOf(at("real")), "real");
}

TEST_F(TnFileTest, ChangeDirectory) {
  const fs::path before = fs::current_path();
  EXPECT_EQ(changeDirectory(path("missing")), -1);
  EXPECT_EQ(changeDirectory(TnString(root_.c_str())), 0);
  // canonical resolves links in the temporary path, which current_path reports resolved.
  EXPECT_EQ(fs::current_path(), fs::canonical(root_));
  // Restores the directory so later tests resolve relative paths as before.
  fs::current_path(before);
}

TEST(TnFilePaths, BaseAndDirNames) {
  struct Case {
    const char* path;
    const char* base;
    const char* dir;
  };
  // '/' and '\\' both separate. The base is what follows the last separator and the dir what
  // precedes it, so a leading lone separator gives dir "" rather than "/", and a trailing one
  // gives an empty base.
  const Case cases[] = {
      {"a/b\\c.txt", "c.txt", "a/b"},
      {"c.txt", "c.txt", ""},
      {"/a", "a", ""},
      {"\\a", "a", ""},
      {"a/", "", "a"},
      {"", "", ""},
      {"/a/b", "b", "/a"},
      {"a\\b/", "", "a\\b"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(baseName(c.path).cStr(), c.base) << c.path;
    EXPECT_STREQ(dirName(c.path).cStr(), c.dir) << c.path;
  }
}

TEST(TnFilePaths, SplitDropsEmptyComponents) {
  struct Case {
    const char* path;
    const char* parts;
  };
  const Case cases[] = {
      {"//a//b/", "a|b"}, {"a\\b/c", "a|b|c"}, {"", ""}, {"///", ""}, {"C:\\x", "C:|x"},
  };
  for (const Case& c : cases) {
    TnStringList parts;
    parts.append(new TnString("kept"));
    // splitPath appends to the list without clearing it, which is why "kept" stays first.
    splitPath(c.path, parts);
    // The '|' before the parts is added only when parts is non-empty, since an empty result leaves
    // just "kept".
    EXPECT_EQ(joined(parts), std::string("kept") + (c.parts[0] ? "|" : "") + c.parts) << c.path;
  }
}

TEST(TnFilePaths, TempNamesCount) {
  const TnString first = nextTempFileName();
  ASSERT_EQ(std::string(first.cStr()).rfind("tarnu", 0), 0u);
  // n is read from the text after the five-letter prefix. The next two calls must count up by one
  // each, so nothing else may ask for a temp name between them.
  const int n = TnString(first.cStr() + 5).toInt();
  EXPECT_STREQ(nextTempFileName().cStr(), ("tarnu" + std::to_string(n + 1) + ".tmp").c_str());
  EXPECT_STREQ(nextTempFileName().cStr(), ("tarnu" + std::to_string(n + 2) + ".tmp").c_str());
}

TEST_F(TnFileTest, FileRecordReadsAndTravels) {
  put(at("scene.dat"), std::string("bytes\0\xff<&>", 9));
  // Building from a path reads the file: the name is the base name, the source is the full path,
  // and the data holds the raw bytes.
  TnFile file(path("scene.dat"));
  EXPECT_STREQ(file.name().cStr(), "scene.dat");
  EXPECT_EQ(text(file.source()), at("scene.dat"));
  EXPECT_EQ(text(file.data()), std::string("bytes\0\xff<&>", 9));

  TnFile untouched;
  untouched.name() = "n";
  // A failed read leaves the name that was set before it.
  EXPECT_FALSE(untouched.readFile(path("missing")));
  EXPECT_STREQ(untouched.name().cStr(), "n");

  file.write(path("copy"));
  EXPECT_EQ(contentsOf(at("copy")), std::string("bytes\0\xff<&>", 9));

  TnString typeName;
  EXPECT_EQ(file.typeCode(), 105);
  EXPECT_STREQ(file.typeName(typeName).cStr(), "file");
  const TnBytes fileBytes = file.toBinary();
  // After the version word, the first field is the name under tag 0, a string.
  ASSERT_GT(fileBytes.length(), 8);
  // Bytes 0 to 3 hold the version word. readNetShort reads the big-endian shorts after it: tag 0
  // at offset 4 and kind kKindString at offset 6.
  EXPECT_EQ(readNetShort(fileBytes.data() + 4), 0);
  EXPECT_EQ(readNetShort(fileBytes.data() + 6), kKindString);
  TnFile back;
  ASSERT_EQ(back.fromBinary(fileBytes.data(), fileBytes.length()), kReadOk);
  EXPECT_EQ(text(back.name()), text(file.name()));
  EXPECT_EQ(text(back.source()), text(file.source()));
  EXPECT_EQ(text(back.data()), text(file.data()));

  file.data() = "d";
  const TnBytes fileText = file.toText();
  const std::string form = fileText.data();
  // The text form lists the fields in the order name, source, data.
  EXPECT_LT(form.find("<name>"), form.find("<source>"));
  EXPECT_LT(form.find("<source>"), form.find("<data>"));
}

TEST_F(TnFileTest, FileListHoldsFiles) {
  TnFileList list;
  EXPECT_EQ(list.typeCode(), 119);
  TnString typeName;
  EXPECT_STREQ(list.typeName(typeName).cStr(), "file_list");
  for (const char* name : {"a", "b"}) {
    auto* file = new TnFile();
    file->name() = name;
    file->data() = "data of ";
    file->data() += name;
    list.append(file);
  }
  // The round trip keeps the list order, so entry 1 is the second file appended.
  const TnBytes listBytes = list.toBinary();
  TnFileList back;
  ASSERT_EQ(back.fromBinary(listBytes.data(), listBytes.length()), kReadOk);
  ASSERT_EQ(back.count(), 2);
  EXPECT_STREQ(back.at(1)->data().cStr(), "data of b");
}

TEST_F(TnFileTest, DirectoryListsEntriesOnce) {
  fs::create_directory(at("empty"));
  TnDirectory empty(path("empty"));
  // Listing happens at construction, and even an empty folder yields "." and "..", whose order is
  // not fixed, hence the sort.
  ASSERT_EQ(empty.count(), 2);
  TnStringList names;
  for (int i = 0; i < empty.count(); ++i) names.append(new TnString(*empty.entry(i)));
  names.sort();
  EXPECT_EQ(joined(names), ".|..");
  EXPECT_EQ(empty.entry(-1), nullptr);
  EXPECT_EQ(empty.entry(2), nullptr);
  EXPECT_EQ(empty.typeCode(), 78);
  EXPECT_EQ(text(empty.path()), at("empty"));

  // A file added after the listing is not counted until list() is called again.
  put(at("empty/later"), "x");
  EXPECT_EQ(empty.count(), 2);
  empty.list();
  EXPECT_EQ(empty.count(), 3);

  // A missing path and a regular file both list zero entries.
  EXPECT_EQ(TnDirectory(path("missing")).count(), 0);
  EXPECT_EQ(TnDirectory(path("empty/later")).count(), 0);
  EXPECT_EQ(visitDirectoryEntries(path("empty")), 0);
}

TEST_F(TnFileTest, MakeLeavesTheFolderUsableByItsOwner) {
  // umask 0777 would strip every mode bit mkdir is given. make must still leave the owner full
  // access, and the umask is put back at once so later tests are unaffected.
  const mode_t saved = umask(0777);
  TnDirectory folder(path("made"));
  EXPECT_TRUE(folder.make(0511));
  umask(saved);
  struct stat made {};
  ASSERT_EQ(stat(at("made").c_str(), &made), 0);
  EXPECT_TRUE(S_ISDIR(made.st_mode));
  EXPECT_EQ(made.st_mode & S_IRWXU, S_IRWXU);

  put(at("made/inside"), "x");
  // make on an existing folder returns true and leaves its contents.
  EXPECT_TRUE(folder.make(0777));  // an existing folder is left alone
  EXPECT_TRUE(fs::exists(at("made/inside")));
  // With the parent missing, make still returns true and creates nothing.
  EXPECT_TRUE(TnDirectory(path("no/parent")).make(0777));
  EXPECT_FALSE(fs::exists(at("no")));
}

TEST_F(TnFileTest, MakeDirectoryPath) {
  // An empty path and one of separators only are refused.
  EXPECT_FALSE(makeDirectoryPath(""));
  EXPECT_FALSE(makeDirectoryPath("//"));
  // Mixed separators and a trailing separator still make every level: a, b, then c.
  EXPECT_TRUE(makeDirectoryPath(path("a/b\\c/")));
  EXPECT_TRUE(fs::is_directory(at("a/b/c")));

  // A relative path's first component is taken as existing, never made.
  const fs::path before = fs::current_path();
  fs::current_path(root_);
  // Returns true although nothing is made, because "x" is taken to exist.
  EXPECT_TRUE(makeDirectoryPath("x/y"));
  EXPECT_FALSE(fs::exists(at("x")));
  fs::create_directory(at("x"));
  EXPECT_TRUE(makeDirectoryPath("x/y/z"));
  fs::current_path(before);
  // Checked through the absolute path, after the working directory is put back.
  EXPECT_TRUE(fs::is_directory(at("x/y/z")));
}

TEST_F(TnFileTest, RemoveDirectoryTreeRemovesEverythingInside) {
  fs::create_directories(at("tree/a/b/c"));
  fs::create_directories(at("tree/empty"));
  put(at("tree/top"), "x");
  put(at("tree/a/mid"), "x");
  put(at("tree/a/b/c/deep"), "x");
  put(at("tree/.dot"), "x");
  // Dot files, empty folders and nesting three levels deep all go. A second call on the removed
  // tree still returns true.
  EXPECT_TRUE(removeDirectoryTree(TnDirectory(path("tree"))));
  EXPECT_FALSE(fs::exists(at("tree")));
  EXPECT_TRUE(removeDirectoryTree(TnDirectory(path("tree"))));  // nothing left to remove

  // Entries gone since the listing are no failure.
  fs::create_directories(at("stale/sub"));
  put(at("stale/file"), "x");
  const TnDirectory stale(path("stale"));
  // The file goes after the listing, so removal meets an entry that is no longer there.
  fs::remove(at("stale/file"));
  EXPECT_TRUE(removeDirectoryTree(stale));
  EXPECT_FALSE(fs::exists(at("stale")));
}

TEST_F(TnFileTest, RemoveDirectoryTreeNeverFollowsALink) {
  fs::create_directories(at("outside/inner"));
  put(at("outside/keep"), "keep");
  put(at("outside/inner/keep"), "keep");
  put(at("outside-file"), "keep");
  fs::create_directories(at("tree/sub"));
  fs::create_directory_symlink(at("outside"), at("tree/to-folder"));
  fs::create_directory_symlink(at("outside"), at("tree/sub/nested-link"));
  fs::create_symlink(at("outside-file"), at("tree/to-file"));
  fs::create_symlink(at("nowhere"), at("tree/dangling"));

  EXPECT_TRUE(removeDirectoryTree(TnDirectory(path("tree"))));
  // symlink_status tests the entry itself, so a link left behind would still count as existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(at("tree"))));
  EXPECT_EQ(contentsOf(at("outside/keep")), "keep");
  EXPECT_EQ(contentsOf(at("outside/inner/keep")), "keep");
  EXPECT_EQ(contentsOf(at("outside-file")), "keep");
}

TEST_F(TnFileTest, RemoveDirectoryTreeOfALinkRemovesOnlyTheLink) {
  fs::create_directories(at("target/inner"));
  put(at("target/keep"), "keep");
  fs::create_directory_symlink(at("target"), at("link"));
  const TnDirectory listedThroughLink(path("link"));
  // The listing goes through the link and sees the target's entries, more than "." and "..".
  EXPECT_GT(listedThroughLink.count(), 2);
  EXPECT_TRUE(removeDirectoryTree(listedThroughLink));
  EXPECT_FALSE(fs::exists(fs::symlink_status(at("link"))));
  EXPECT_EQ(contentsOf(at("target/keep")), "keep");
  EXPECT_TRUE(fs::is_directory(at("target/inner")));
}

TEST_F(TnFileTest, RemoveDirectoryTreeSwappedFolderIsNotEntered) {
  // A folder replaced by a link between the listing and the removal is removed as a link.
  fs::create_directories(at("tree/sub"));
  fs::create_directories(at("outside"));
  put(at("outside/keep"), "keep");
  const TnDirectory tree(path("tree"));
  fs::remove(at("tree/sub"));
  fs::create_directory_symlink(at("outside"), at("tree/sub"));
  // The listing saw "sub" as a folder, but it is now a link, and only the link may go.
  EXPECT_TRUE(removeDirectoryTree(tree));
  EXPECT_FALSE(fs::exists(fs::symlink_status(at("tree"))));
  EXPECT_EQ(contentsOf(at("outside/keep")), "keep");
}

TEST_F(TnFileTest, RemoveDirectoryTreeOfAnEmptyPathRemovesNothing) {
  put(at("stay"), "x");
  const fs::path before = fs::current_path();
  fs::current_path(root_);
  // With the working directory at root_, an empty path must not be taken as ".", and "stay"
  // survives.
  EXPECT_TRUE(removeDirectoryTree(TnDirectory("")));
  fs::current_path(before);
  EXPECT_TRUE(fs::exists(at("stay")));
}

TEST_F(TnFileTest, BinaryRecordFilesRoundTrip) {
  TnStringList list;
  for (const char* s : {"alpha", "", "gamma<&>"}) list.append(new TnString(s));
  const int32_t written = toBinaryFile(list, path("list.bin"));
  EXPECT_GT(written, 0);
  // The returned count is the exact number of bytes on disk, and reading back returns the same
  // count.
  EXPECT_EQ(static_cast<int64_t>(fs::file_size(at("list.bin"))), written);
  TnStringList back;
  // The empty middle string survives as an empty element between the separators.
  EXPECT_EQ(fromBinaryFile(back, path("list.bin")), written);
  EXPECT_EQ(joined(back), "alpha||gamma<&>");

  put(at("empty"), "");
  put(at("garbage"), "\x00\x00\x00\x07zz");
  TnStringList none;
  // A missing file, an empty one and unreadable contents each read as 0, as does writing into a
  // missing folder.
  EXPECT_EQ(fromBinaryFile(none, path("missing")), 0);
  EXPECT_EQ(fromBinaryFile(none, path("empty")), 0);
  EXPECT_EQ(fromBinaryFile(none, path("garbage")), 0);
  EXPECT_EQ(toBinaryFile(list, path("nofolder/list.bin")), 0);
}

TEST_F(TnFileTest, TextRecordFilesRoundTrip) {
  TnFile file;
  file.name() = "n<&>";
  file.source() = "s";
  file.data() = "two\nlines";
  const int32_t written = toTextFile(file, path("file.txt"));
  EXPECT_GT(written, 0);
  const std::string stored = contentsOf(at("file.txt"));
  EXPECT_EQ(static_cast<int32_t>(stored.size()), written);
  // The stored text opens with the version line and the 'file' object element.
  EXPECT_EQ(stored.rfind("<version>1</version>\n<object type = 'file'>\n", 0), 0u);
  EXPECT_EQ(toTextFile(file, path("nofolder/f.txt")), 0);

  TnFile back;
  // The wrapped text is "<pack>\n", the file and "\n</pack>".
  EXPECT_EQ(fromTextFile(back, path("file.txt")), written + 15);
  // "n<&>" comes back unchanged, so the text form escapes and unescapes markup characters.
  EXPECT_STREQ(back.name().cStr(), "n<&>");
  EXPECT_STREQ(back.source().cStr(), "s");
  EXPECT_STREQ(back.data().cStr(), "two\nlines");

  put(at("empty.txt"), "");
  EXPECT_EQ(fromTextFile(back, path("empty.txt")), 0);
  EXPECT_EQ(fromTextFile(back, path("missing.txt")), 0);
}

TEST(TnFileProcess, Sleeps) {
  const auto start = std::chrono::steady_clock::now();
  sleepMilliseconds(30);
  // A zero or negative duration returns at once, so the total is about the 30 milliseconds of the
  // first call.
  sleepSeconds(0);
  sleepMilliseconds(-5);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(30));
  EXPECT_LT(elapsed, std::chrono::seconds(2));
}

TEST(TnFileProcessDeathTest, FatalErrorCodeEndsWithStatusOne) {
  // The death test runs the call in a child process. Standard error must be exactly "Error: 7" and
  // a newline, and the exit status is 1, not the code passed in.
  EXPECT_EXIT(fatalErrorCode(7), testing::ExitedWithCode(1), "^Error: 7\n$");
}

}  // namespace
