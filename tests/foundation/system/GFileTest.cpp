// File handles and the path algebra of file nodes: the portable and native
// forms, file names, relative paths, hashing and equality, unique files and
// folder-tree copies, on real files in a temporary folder.
#include <vector>

#include "foundation/system/GFileType.h"
#include "tests/foundation/system/FileTestSupport.h"

namespace {

struct Parts {
  std::string root;
  std::vector<std::string> folders;
  std::string name;
  std::string extension;
};

Parts PartsOf(const GFile& f) {
  Parts p{FileTest::S(f.RootRef()), {}, FileTest::S(f.NameRef()), FileTest::S(f.ExtensionRef())};
  for (const GText& folder : f.FoldersRef()) p.folders.push_back(FileTest::S(folder));
  return p;
}

void ExpectParts(const GFile& f, const Parts& want) {
  const Parts got = PartsOf(f);
  EXPECT_EQ(got.root, want.root);
  EXPECT_EQ(got.folders, want.folders);
  EXPECT_EQ(got.name, want.name);
  EXPECT_EQ(got.extension, want.extension);
}

const GTextArray& Texts(GTextArray& a, std::initializer_list<const char*> items) {
  a.RemoveAll();
  for (const char* s : items) a.Append(GText(s));
  return a;
}

using GFileAlgebraTest = FileTest;

TEST_F(GFileAlgebraTest, BuildsNativePaths) {
  struct Case {
    const char* root;
    std::initializer_list<const char*> folders;
    const char* name;
    const char* ext;
    const char* want;
  };
  const Case cases[] = {
      {"C", {"a", "b"}, "", "", "C:/a/b"},
      {"srv", {"share", "x"}, "", "", "//srv/share/x"},
      {"", {"tmp", "d"}, "f", "pdf", "/tmp/d/f.pdf"},
      {"", {"tmp"}, "f", "", "/tmp/f"},
      {"", {"tmp"}, "", "cfg", "/tmp"},  // an extension without a name: the folder
      {"", {"tmp"}, ".cfg", "", "/tmp/.cfg"},  // a name that begins with "."
  };
  GFile f;
  for (const Case& c : cases) {
    GText out;
    GTextArray folders;
    f.Node()->BuildNativePath(out, GText(c.root), Texts(folders, c.folders), GText(c.name), GText(c.ext));
    EXPECT_EQ(S(out), c.want);
  }
}

TEST_F(GFileAlgebraTest, ParsesNativePathsWithTheFileSystem) {
  Write(dir_ / "a" / "b.txt", "x");
  fs::create_directories(dir_ / "dotted.d");
  const std::string d = dir_.string();
  std::vector<std::string> base;
  for (const auto& part : dir_) {
    if (part != "/") base.push_back(part.string());
  }
  auto with = [&](std::initializer_list<const char*> more) {
    std::vector<std::string> v = base;
    v.insert(v.end(), more.begin(), more.end());
    return v;
  };
  struct Case {
    std::string text;
    Parts want;
  };
  const Case cases[] = {
      {"//srv/share/x/", {"srv", {"share", "x"}, "", ""}},
      {"C:/a/b.c/d", {"C", {"a", "b.c", "d"}, "", ""}},  // missing: the "." lies in a folder
      {d + "/a/b.txt", {"", with({"a"}), "b", "txt"}},
      {d + "/dotted.d", {"", with({"dotted.d"}), "", ""}},  // an existing folder
      {d + "/missing.pdf", {"", with({}), "missing", "pdf"}},
      {d + "//a///", {"", with({"a"}), "", ""}},  // doubled and trailing separators
      {"dir/.cfg", {"", {"dir"}, ".cfg", ""}},  // split as SplitFileName splits
      {"rel/sub/", {"", {"rel", "sub"}, "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectParts(Native(c.text), c.want);
  }
}

// A file whose name begins with "." is named by its handle, and a folder
// handle given an extension still names the folder, not a file in it.
TEST_F(GFileAlgebraTest, DotFilesAndFoldersWithAnExtensionNameWhatTheySay) {
  const fs::path folder = dir_ / "cfgdir";
  Write(folder / ".cfg", "settings");
  Write(folder / "keep.txt", "kept");
  std::vector<GFile> entries = Listed(folder, 1, 0);
  ASSERT_EQ(entries.size(), 2u);
  GFile* dot = NativeOf(entries[0]) == (folder / ".cfg").string() ? &entries[0] : &entries[1];
  EXPECT_EQ(NativeOf(*dot), (folder / ".cfg").string());
  EXPECT_EQ(S(dot->NameRef()), ".cfg");
  EXPECT_TRUE(dot->IsFilePath());
  // Deleting it takes the file and nothing else.
  EXPECT_TRUE(dot->Delete());
  EXPECT_FALSE(fs::exists(folder / ".cfg"));
  EXPECT_EQ(Read(folder / "keep.txt"), "kept");

  // An extension set on a folder handle does not make its native path name
  // a hidden file inside the folder.
  GFile typed = Native(folder);
  ASSERT_TRUE(typed.IsFolderPath());
  typed.SetExtension(T("pdf"));
  EXPECT_EQ(NativeOf(typed), folder.string());
}

TEST_F(GFileAlgebraTest, PortablePathsRoundTripAndConsultTheFileSystem) {
  fs::create_directories(dir_ / "sub" / "folder.pdf");
  Write(dir_ / "sub" / "file.pdf", "%PDF-");
  GFile folder = Native(dir_);
  GText portable;
  folder.GetPortablePath(portable);
  EXPECT_EQ(S(portable), "/" + dir_.string());  // no root: "//" and the folders

  const std::string p = S(portable);
  struct Case {
    std::string text;
    bool isFile;
  };
  const Case cases[] = {
      {p + "/sub/file.pdf", true},      // exists
      {p + "/sub/missing.pdf", true},   // missing, with an extension
      {p + "/sub/folder.pdf", false},   // a folder of that name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GFile f;
    f.SetPortablePath(T(c.text));
    EXPECT_EQ(f.IsFilePath(), c.isFile);
    GText back;
    f.GetPortablePath(back);
    EXPECT_EQ(S(back), c.text);
  }

  // Roots and escaped separators.
  GFile f;
  f.SetPortablePath(T("/C/dir/sub/file.pdf"));
  ExpectParts(f, {"C", {"dir", "sub"}, "file", "pdf"});
  GText out;
  GTextArray one;
  f.Node()->BuildPortablePath(out, GText("C"), Texts(one, {"a/b"}), GText("n"), GText("e"));
  EXPECT_EQ(S(out), "/C/a\\/b/n.e");
  GText root;
  GTextArray folders;
  f.Node()->ParsePortablePath(out, root, folders);
  EXPECT_EQ(S(root), "C");
  ASSERT_EQ(folders.Count(), 2);
  EXPECT_EQ(S(folders[0]), "a/b");
  EXPECT_EQ(S(folders[1]), "n.e");
}

TEST_F(GFileAlgebraTest, SplitsFileNames) {
  const struct {
    const char* text;
    const char* name;
    const char* ext;
  } cases[] = {{".cfg", ".cfg", ""}, {"a.b.c", "a.b", "c"}, {"a.", "a", ""}, {"plain", "plain", ""}};
  for (const auto& c : cases) {
    GText name("old");
    GText ext("old");
    GFileNode::SplitFileName(GText(c.text), name, ext);
    EXPECT_EQ(S(name), c.name) << c.text;
    EXPECT_EQ(S(ext), c.ext) << c.text;
  }
}

TEST_F(GFileAlgebraTest, RelativePortablePaths) {
  GFile base;
  base.SetPortablePath(T("/C/a/b/"));
  struct Case {
    const char* relative;
    Parts want;
  };
  const Case cases[] = {
      {"../../x", {"C", {"x"}, "", ""}},
      {"../../../D/y", {"D", {"y"}, "", ""}},
      {"../c/f.txt", {"C", {"a", "c"}, "f", "txt"}},
      {"../../../../x/y", {"..", {"x", "y"}, "", ""}},  // the component after ".." is the root
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    GFile f;
    f.SetPortablePathRelativeTo(T(c.relative), base);
    ExpectParts(f, c.want);
  }
  GFile absolute;
  absolute.SetPortablePathRelativeTo(T("/E/z/"), base);
  ExpectParts(absolute, {"E", {"z"}, "", ""});

  GFile file;
  file.SetPortablePath(T("/C/a/x/f.txt"));
  GText out;
  file.GetPathRelativeTo(out, base);
  EXPECT_EQ(S(out), "../x/f.txt");
  GFile other;
  other.SetPortablePath(T("/D/q/"));
  file.Node()->GetRelativePortablePath(out, *other.Node());
  EXPECT_EQ(S(out), "../../C/a/x/f.txt");
  file.GetPathRelativeTo(out, other);  // another root: the absolute form
  EXPECT_EQ(S(out), "/C/a/x/f.txt");

  // And back from the relative form.
  GFile again;
  again.SetPortablePathRelativeTo(T("../x/f.txt"), base);
  EXPECT_TRUE(again.Equals(file));
}

TEST_F(GFileAlgebraTest, RelativeNativePaths) {
  GFile base = Native(dir_ / "a" / "b");
  fs::create_directories(dir_ / "a" / "b");
  GFile file = Native(dir_ / "a" / "x" / "f.txt");
  GText rel;
  file.Node()->GetRelativeNativePath(rel, *base.Node());
  EXPECT_EQ(S(rel), "../x/f.txt");
  GFile back;
  back.Node()->SetRelativeNativePath(rel, *base.Node());
  EXPECT_TRUE(back.Equals(file));
  back.Node()->SetRelativeNativePath(T("../../../../../../../../../../../../../../x"), *base.Node());
  EXPECT_TRUE(back.IsEmpty());  // more ".." than folders
  back.Node()->SetRelativeNativePath(T(dir_.string() + "/q.txt"), *base.Node());
  EXPECT_EQ(NativeOf(back), dir_.string() + "/q.txt");  // an absolute text stays absolute
}

TEST_F(GFileAlgebraTest, EqualityAndHashIgnoreLetterCase) {
  const std::pair<const char*, const char*> same[] = {
      {"/C/Dir/File.PDF", "/c/dir/file.pdf"},
      {"/srv/Share/X/", "/SRV/share/x/"},
  };
  for (const auto& [a, b] : same) {
    GFile fa;
    GFile fb;
    fa.SetPortablePath(GText(a));
    fb.SetPortablePath(GText(b));
    EXPECT_TRUE(fa.Equals(fb)) << a;
    EXPECT_EQ(fa.Hash(), fb.Hash()) << a;
  }
  GFile fa;
  GFile fb;
  fa.SetPortablePath(GText("/C/dir/a.pdf"));
  fb.SetPortablePath(GText("/C/dir/sub/a.pdf"));
  EXPECT_FALSE(fa.Equals(fb));
}

TEST_F(GFileAlgebraTest, HandlesAreValues) {
  GFile a = Native(dir_ / "a.txt");
  GFile b(a);
  b.SetName(GText("b"));
  b.AppendFolder(GText("more"));
  EXPECT_EQ(NativeOf(a), (dir_ / "a.txt").string());
  a = a;
  EXPECT_EQ(NativeOf(a), (dir_ / "a.txt").string());
  a = b;
  EXPECT_TRUE(a.Equals(b));
  GText last;
  EXPECT_EQ(S(a.RemoveLastFolder(last)), "more");
  GFile empty;
  empty.RemoveLastFolder(last);
  EXPECT_TRUE(last.IsEmpty());
  EXPECT_TRUE(empty.IsEmpty());
}

TEST_F(GFileAlgebraTest, CreatesUniqueFilesFromTheCounter) {
  GFile folder = Native(dir_ / "u");
  GFile out;
  // Fill every one-digit name: the call fails, clears the output and leaves
  // the counter at its limit of 10.
  for (int i = 0; i < 10; ++i) Write(dir_ / "u" / ("z_" + std::to_string(i)), "");
  out = Native(dir_ / "keep");
  EXPECT_FALSE(folder.CreateUniqueFile(GText("z_X"), nullptr, false, out));
  EXPECT_TRUE(out.IsEmpty());
  // Counter 10 is within two digits: a_10 and a_11 exist, a_12 is made.
  Write(dir_ / "u" / "a_10", "old");
  Write(dir_ / "u" / "a_11", "old");
  ASSERT_TRUE(folder.CreateUniqueFile(GText("a_XX"), nullptr, false, out));
  EXPECT_EQ(NativeOf(out), (dir_ / "u" / "a_12").string());
  EXPECT_TRUE(fs::exists(dir_ / "u" / "a_12"));
  EXPECT_EQ(Read(dir_ / "u" / "a_10"), "old");
  // Counter 13 is past one digit: it starts at 0 again; five calls bring it
  // to 5.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(folder.CreateUniqueFile(GText("y_X"), nullptr, false, out));
  EXPECT_EQ(NativeOf(out), (dir_ / "u" / "y_4").string());
  // b_5..b_9 taken: within one call the counter never returns to 0.
  for (int i = 5; i < 10; ++i) Write(dir_ / "u" / ("b_" + std::to_string(i)), "");
  EXPECT_FALSE(folder.CreateUniqueFile(GText("b_X"), nullptr, false, out));
  ASSERT_TRUE(folder.CreateUniqueFile(GText("b_X"), nullptr, false, out));
  EXPECT_EQ(NativeOf(out), (dir_ / "u" / "b_0").string());
  // The type's extension, and a template without a run of "X".
  GFileType type(GText("T"), GText("tmp"), GBytes("????"), GBytes("TEXT"), 9);
  ASSERT_TRUE(folder.CreateUniqueFile(GText("Molvar_XXX"), &type, true, out));
  EXPECT_EQ(S(out.ExtensionRef()), "tmp");
  EXPECT_FALSE(folder.CreateUniqueFile(GText("plain"), nullptr, false, out));
  EXPECT_FALSE(out.CreateUniqueFile(GText("c_X"), nullptr, false, out));  // not a folder
}

TEST_F(GFileAlgebraTest, CopiesFolderTrees) {
  Write(dir_ / "src" / "a.txt", "a");
  Write(dir_ / "src" / "sub" / "b.txt", "b");
  Write(dir_ / "src" / "sub" / "deeper" / "README", "r");
  GFile src = Native(dir_ / "src");
  GFile dst = Native(dir_ / "dst");
  // Nested folders copy without replace: each file is copied once.
  ASSERT_TRUE(src.CopyFolderTree(dst, false));
  EXPECT_EQ(Read(dir_ / "dst" / "a.txt"), "a");
  EXPECT_EQ(Read(dir_ / "dst" / "sub" / "b.txt"), "b");
  EXPECT_EQ(Read(dir_ / "dst" / "sub" / "deeper" / "README"), "r");
  // Again without replace: the files exist, the copy fails and keeps them.
  Write(dir_ / "dst" / "a.txt", "changed");
  EXPECT_FALSE(src.CopyFolderTree(dst, false));
  EXPECT_EQ(Read(dir_ / "dst" / "a.txt"), "changed");
  // With replace the destination is rebuilt: extra files go.
  Write(dir_ / "dst" / "extra.txt", "x");
  ASSERT_TRUE(src.CopyFolderTree(dst, true));
  EXPECT_EQ(Read(dir_ / "dst" / "a.txt"), "a");
  EXPECT_FALSE(fs::exists(dir_ / "dst" / "extra.txt"));
  EXPECT_FALSE(Native(dir_ / "src" / "a.txt").CopyFolderTree(dst, false));
}

TEST_F(GFileAlgebraTest, CreatesWithFolders) {
  GFile f = Native(dir_ / "x" / "y" / "z.txt");
  ASSERT_TRUE(f.CreateWithFolders());
  EXPECT_TRUE(fs::is_regular_file(dir_ / "x" / "y" / "z.txt"));
  GFile bare = Native(dir_ / "p" / "q" / "NOEXT");  // missing, no dot: a folder path
  ASSERT_TRUE(bare.IsFolderPath());
  ASSERT_TRUE(bare.CreateWithFolders());
  EXPECT_TRUE(fs::is_regular_file(dir_ / "p" / "q" / "NOEXT"));
}

}  // namespace
