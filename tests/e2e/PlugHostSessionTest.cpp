/*
 * Runs the plughost program as a user would and compares its exit code, standard output and
 * standard error with exact texts. Most tests write a command script into a temporary
 * SessionFolder, hand its path to RunPlugHost with the "run" command and search the captured
 * output. A script works on one session from top to bottom, so an expected line often depends on
 * the page, zoom, scroll or open document that earlier commands left behind. The folder must
 * outlive the run, because its destructor deletes the script, the PDF and whatever the session
 * saved there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/support/HandWrittenPdf.h"

using testing::HasSubstr;

namespace {
namespace fs = std::filesystem;

// A temporary folder of one test with a three-page PDF (the second page
// turned, the third smaller) and the scripts the test writes.
class SessionFolder {
 public:
  SessionFolder() {
    // mkdtemp replaces the six X characters in place, so the name has to be a writable array and
    // not a string literal. The assignment to dir_ copies the result before this local buffer goes
    // away.
    char name[] = "/tmp/plughost-session-XXXXXX";
    dir_ = mkdtemp(name);
    // The references count from 1 in array order: "2 0 R" is the second entry, the page tree, and
    // its kids 3, 4 and 5 are the entries after it. An object put in the middle shifts the later
    // numbers and breaks these references.
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate 90 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>",
    };
    const std::string pdf = HandWrittenPdf({std::begin(objects), std::end(objects)});
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // whole PDF is on disk before plughost starts.
    std::ofstream(Path("three.pdf"), std::ios::binary) << pdf;
  }
  ~SessionFolder() { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (fs::path(dir_) / name).string(); }
  // Each call writes a new file, script1.txt and then script2.txt, so one test can run several
  // scripts without overwriting any. The text goes out by its length and not up to the first NUL,
  // which the NUL case in the error test relies on.
  std::string Script(const std::string& text) {
    const std::string path = Path("script" + std::to_string(++scripts_) + ".txt");
    std::ofstream(path) << text;
    return path;
  }

 private:
  std::string dir_;
  int scripts_ = 0;
};
}  // namespace

TEST(PlugHostSession, AScriptDrivesViewsPagesToolsAndMenus) {
  SessionFolder folder;
  // The order matters: the click is converted with the page, zoom and scroll set above it, and
  // "menu" is given once a title ("Last Page") and once a name (FitPage). The second "views" shows
  // the state after the menus and the layout change, the third what is left after closing.
  const std::string script = folder.Script(
      "# open a document and move around in it\n"
      "open " + folder.Path("three.pdf") + " \"Three Pages\"\n"
      "page 2\n"
      "zoom 200\n"
      "scroll 100 50\n"
      "views\n"
      "tool Zoom\n"
      "tools\n"
      "click 100 700 shift+ctrl 2\n"
      "drag 10 10 200 200 alt 3\n"
      "key a ctrl\n"
      "menu \"Last Page\"\n"
      "menu FitPage\n"
      "layout continuous\n"
      "views\n"
      "button Hand\n"
      "tools\n"
      "close\n"
      "views\n");
  PlugHostResult r = RunPlugHost({"run", script});
  // Both streams are printed on failure, since the last line in the output tells how far the
  // script came. The checks below search the whole output, so they do not prove the order of the
  // lines.
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("opened \"Three Pages\" with 3 pages\n"));
  EXPECT_THAT(r.out, HasSubstr("page 2 of 3\n"));
  EXPECT_THAT(r.out, HasSubstr("1. \"Three Pages\"  page 2 of 3  zoom 200%  layout 1  scroll 100,50"));
  EXPECT_THAT(r.out, HasSubstr("* Zoom  (host)\n"));
  // Page (100, 700) on the turned page at 200%, scrolled by (100, 50).
  EXPECT_THAT(r.out, HasSubstr("device 1300,150: not handled\n"));
  // The page turned by 90 degrees swaps the axes: device x is 700 * 2 - 100 = 1300 and device y is
  // 100 * 2 - 50 = 150, which is the "1300,150" checked above.
  EXPECT_THAT(r.out, HasSubstr("key a: not handled\n"));
  // The item was picked by its title "Last Page", but the report gives its name.
  EXPECT_THAT(r.out, HasSubstr("ran LastPage\n"));
  EXPECT_THAT(r.out, HasSubstr("layout continuous, pages 3 to 3 visible\n"));
  // The third page is 300 points wide and high, so 266.7% makes it 800 units on a side. The zoom
  // of 200% set earlier is gone because FitPage came after it.
  EXPECT_THAT(r.out, HasSubstr("page 3 of 3  zoom 266.7%  layout 2"));
  EXPECT_THAT(r.out, HasSubstr("* Hand  (host)  default\n"));
  EXPECT_THAT(r.out, HasSubstr("closed \"Three Pages\"\n"));
  EXPECT_THAT(r.out, HasSubstr("no documents are open\n"));
  EXPECT_EQ(r.err, "");
}

TEST(PlugHostSession, MenusAndToolbarsArePrintedWithTheHostsOwnItems) {
  PlugHostResult r = RunPlugHost({"menus", "Edit"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("Edit  \"Edit\"\n"));
  // The text stops before the end of the line, so the check passes whether or not Redo is marked
  // as disabled; the Paste check includes the line break and the mark.
  EXPECT_THAT(r.out, HasSubstr("  Redo  \"Redo\""));
  EXPECT_THAT(r.out, HasSubstr("  Paste  \"Paste\"  disabled\n"));
  EXPECT_THAT(r.out, HasSubstr("  endFindGroup  -\n"));
  EXPECT_THAT(r.out, HasSubstr("    GeneralPrefs  \"General...\"\n"));  // the "Prefs" submenu
  // A second, separate run of the program; nothing carries over from the "menus" run.
  r = RunPlugHost({"toolbars"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The certification plug-in puts its workflow buttons between the host's
  // Print button and the end of its group.
  EXPECT_THAT(r.out, HasSubstr("  Print  \"Print\"\n  KWEL:TSW:Separator03  -\n"));
  EXPECT_THAT(r.out, HasSubstr("  KWEL:TSW:Separator04  -\n  endDialogGroup  -\n"));
  EXPECT_THAT(r.out, HasSubstr("  endToolsGroup  -\n"));
}

TEST(PlugHostSession, ErrorsNameTheLineTheCommandAndTheReason) {
  SessionFolder folder;
  struct Case {
    std::string script;
    // The code is 2 when the line itself is wrong, such as an unknown command, a word that is no
    // number or a missing argument, and 1 when a well-formed command cannot be carried out, such
    // as a page beyond the last.
    int exitCode;
    std::string message;
  };
  const std::string open = "open " + folder.Path("three.pdf") + "\n";
  // In the NUL case "open " takes 5 bytes and the path n bytes, so the NUL is byte n + 6, counted
  // from 1. It is added as std::string(1, '\0') because a NUL inside a literal would end the text
  // there. In the last case the literal is split after \x8B, as the "e" that follows would
  // otherwise be read as another hex digit.
  const Case cases[] = {
      {"echo one\nfrobnicate\n", 2, ":2: unknown command 'frobnicate'"},
      {"page 1\n", 1, ":1: page: no document is open"},
      {open + "page 4\n", 1, ":2: page: the document has pages 1 to 3, not 4"},
      {open + "click ten 20\n", 2, ":2: click: 'ten' is not a number (a page x)"},
      {open + "click 1 2 hyper\n", 2, ":2: click: 'hyper' is not a modifier"},
      {"menu \"Select All\"\n", 1, ":1: menu: the item \"Select All\" is disabled"},
      {"menu Nothing\n", 1, ":1: menu: there is no menu item \"Nothing\""},
      {"button Nothing\n", 1, ":1: button: there is no button \"Nothing\""},
      {"tool Laser\n", 1, ":1: tool: there is no tool \"Laser\""},
      {"echo \"unclosed\n", 2, ":1: a quoted word is not closed"},
      {"open " + folder.Path("missing.pdf") + "\n", 1,
       ":1: open: The file cannot be opened as a PDF document. (" + folder.Path("missing.pdf")},
      {open + "save " + folder.Path("no/such/folder.pdf") + "\n", 1,
       ":2: save: The document could not be saved. (" + folder.Path("no/such/folder.pdf") +
           ": the folder it would go in does not exist)\n"},
      {"key F13\n", 2, ":1: key: 'F13' is not a key"},
      {open + "layout diagonal\n", 2, ":2: layout: 'diagonal' is not a layout"},
      {"notify 3\n", 1, ":1: notify: the host sends no notification 3"},
      {"notify 14 1\n", 2, ":1: notify: notification 14 takes 2 arguments, not 1"},
      // A NUL byte would cut the name short, so that three.pdf opened.
      {"echo one\nopen " + folder.Path("three.pdf") + std::string(1, '\0') + ".bak\n", 2,
       ":2: the line holds a NUL byte (byte " + std::to_string(folder.Path("three.pdf").size() + 6) +
           "), which no command, file name or text can hold; nothing of it was run"},
      // Characters that do not show are shown as their codes.
      {"echo one\n\xEF\xBB\xBFopen x\n", 2, ":2: unknown command '<U+FEFF>open'"},
      {"op\xE2\x80\x8B" "en\xFF\x01 x\n", 2, ":1: unknown command 'op<U+200B>en\\xFF\\x01'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // The extra echo must stay a line of its own, so each script above ends with a line break. If
    // its text shows up in the output, the run went on after the error.
    PlugHostResult r = RunPlugHost({"run", folder.Script(c.script + "echo not reached\n")});
    EXPECT_EQ(r.exitCode, c.exitCode);
    // The message begins at the colon before the line number, so what stands in front of it is
    // left unchecked.
    EXPECT_THAT(r.err, HasSubstr(c.message));
    EXPECT_EQ(r.out.find("not reached"), std::string::npos);
    // Not even the file its name would have been cut to.
    if (c.script.find('\0') != std::string::npos) {
      // Asked of the NUL case alone, since scripts that begin with a good "open" print "opened"
      // before they reach their failing line.
      EXPECT_EQ(r.out.find("opened"), std::string::npos) << r.out;
    }
  }
  // A file that is no PDF, and one cut short, opened in a session and on
  // the command line: each message names the file once.
  std::ofstream(folder.Path("notes.txt")) << "Not a PDF at all\n";
  // Thirty bytes end before the object is complete: the object's text alone takes 20, and the
  // header and the object number come before it. The file therefore starts like a PDF but has no
  // trailer.
  std::ofstream(folder.Path("cut.pdf"), std::ios::binary) << HandWrittenPdf({"<< /Type /Catalog >>"}).substr(0, 30);
  for (const std::string name : {"notes.txt", "cut.pdf"}) {
    const std::string file = folder.Path(name);
    // The first entry spells out its type because the element type of the list is deduced from it;
    // the second, in bare braces, then converts to the same type.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"run", folder.Script("open " + file + "\n")}, {"open", file}}) {
      const PlugHostResult r = RunPlugHost(arguments);
      EXPECT_EQ(r.exitCode, 1) << r.err;
      EXPECT_THAT(r.err, HasSubstr(file));
      // The first and the last occurrence being the same means the name appears once. Two failed
      // searches would also compare equal, so the HasSubstr check before this one is needed.
      EXPECT_EQ(r.err.find(file), r.err.rfind(file)) << r.err;
    }
  }
}

// Only a file is read as a script: a folder is no empty script, and a FIFO
// that no program writes to does not keep the run waiting. A script an
// editor saved with a byte-order mark runs as any other.
TEST(PlugHostSession, AScriptIsAFileThatMayStartWithAByteOrderMark) {
  SessionFolder folder;
  // Mode 0600 lets the owner read the FIFO, so a refusal cannot come from missing permission. The
  // test stops here on failure, because without the FIFO its case would only meet a missing file.
  ASSERT_EQ(mkfifo(folder.Path("fifo").c_str(), 0600), 0);
  fs::create_directory(folder.Path("folder"));
  const struct {
    std::string path, reason;
  } refused[] = {
      {folder.Path("no-such-script.txt"), "No such file or directory"},
      {folder.Path("folder"), "not a regular file but a folder; give a script file, or - to read the commands "
                              "from standard input"},
      {folder.Path("fifo"), "not a regular file but a FIFO; give a script file, or - to read the commands from "
                            "standard input"},
  };
  for (const auto& c : refused) {
    const PlugHostResult r = RunPlugHost({"run", c.path});
    EXPECT_EQ(r.exitCode, 2) << c.path;
    // The whole error output is compared, so a second message or a changed wording fails the test.
    EXPECT_EQ(r.err, "plughost: run: cannot read the script " + c.path + ": " + c.reason + "\n");
  }
  // The mark is dropped at the very start of the script only; the one inside the echo text has to
  // come out unchanged. No title is given, so the document is reported under its file name.
  const PlugHostResult r = RunPlugHost(
      {"run", folder.Script("\xEF\xBB\xBFopen " + folder.Path("three.pdf") + "\necho \xEF\xBB\xBFmark kept\n")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("opened \"three.pdf\" with 3 pages\n\xEF\xBB\xBFmark kept\n"));
}

// A step of a dialog or panel answer that the user could not have taken
// fails the command that showed the dialog or panel, and so the script; the
// steps before it were taken.
TEST(PlugHostSession, AStepTheSessionRefusesEndsTheScript) {
  SessionFolder folder;
  struct Case {
    std::string script;
    std::string message;
  };
  const Case cases[] = {
      {"menu KWEL:Dorvane_ShowPreflightControlPanel\npanel profiles 50\n",
       ":2: panel: step 50: the control is disabled\n"},
      {"menu KWEL:Dorvane_ShowPreflightControlPanel\npanel profiles 4010=1,424242,4010=0\n",
       ":2: panel: step 424242: no such control is shown\n"},
      {"dialog 424242,2\nmenu KWEL:Dorvane_About\n", ":2: menu: step 424242: no such control is shown\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const PlugHostResult r = RunPlugHost({"run", folder.Script(c.script + "echo not reached\n")});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.message));
    EXPECT_EQ(r.out.find("not reached"), std::string::npos) << r.out;
  }
  // The same steps, each one a user can take, run to the end.
  const PlugHostResult r = RunPlugHost({"run", folder.Script("menu KWEL:Dorvane_ShowPreflightControlPanel\n"
                                                             "panel profiles 4010=1,4010=0\ndialog 2\n"
                                                             "menu KWEL:Dorvane_About\necho reached\n")});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("reached\n"));
}

TEST(PlugHostSession, QuotedWordsCarryQuotesBackslashesLineBreaksAndTabs) {
  SessionFolder folder;
  // The text is escaped twice, once for C++ and once for the script, so \\\" reaches plughost as
  // \" and \\n as \n. In the last word, which has no quotes, the backslash and the n stay two
  // characters.
  const PlugHostResult r =
      RunPlugHost({"run", folder.Script("echo \"say \\\"so\\\"\" \"a\\\\b\" \"one\\rtwo\\nthree\\tfour\" plain\\n\n")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The words make a line of their own.
  EXPECT_THAT("\n" + r.out, HasSubstr("\nsay \"so\" a\\b one\rtwo\nthree\tfour plain\\n\n"));
}

TEST(PlugHostSession, StandardInputWithoutCommandsEndsCleanly) {
  // Without a script path, "run" takes its commands from standard input, and finding none there is
  // no error.
  PlugHostResult r = RunPlugHost({"run"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST(PlugHostSession, AScriptDrivesALoadedPlugIn) {
  SessionFolder folder;
  // The first "toolbars" comes before "open" on purpose, to catch the button while it is still
  // disabled; "button" works only after the document is open.
  const std::string script = folder.Script(
      "menu \"Say Hello\"\n"
      "toolbars\n"
      "open " + folder.Path("three.pdf") + "\n"
      "button KWEL:UITest_Button\n"
      "tool KWEL:UITest_Tool\n"
      "click 100 700 shift 2\n"
      "drag 0 792 100 692 none 5\n"
      "key x ctrl\n"
      "page 2\n"
      "notify 14 pageview 2\n"
      "menu KWEL:UITest_Counter\n"
      "menus Tools\n"
      "menu Work\n"
      "progress\n"
      "close\n");
  PlugHostResult r = RunPlugHost({"--plugins", DV_TEST_PLUGINS_DIR, "run", script});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  // The page is upright and 792 points high here, so a click at page y 700 arrives as device y 792
  // - 700 = 92. Shift arrives as flag 1 and ctrl as flag 2, and the key x as its character code
  // 120. The counter line is matched in two pieces because the number between them differs from
  // run to run.
  const char* expected[] = {
      "[plug-in] the host has started\n",
      "alert (note): Hello from the test plug-in\nran KWEL:UITest_Hello\n",
      // Its button is disabled while no document is open.
      "KWEL:Toolbar:UITest  \"Test Buttons\"  position 15000 (0)\n  KWEL:UITest_Button  \"Test Button (T)|T\"  disabled\n",
      "[plug-in] view opened: three.pdf\n[plug-in] front view: a view\n",
      "alert (note): button 7\nran KWEL:UITest_Button\n",
      "alert (note): click at 100,92 flags 1 count 2, released at page 100,700 after 0 moves\ndevice 100,92: handled\n",
      "alert (note): click at 0,0 flags 0 count 1, released at page 100,692 after 5 moves\ndevice 0,0: handled\n",
      "alert (note): key 120 flags 2\nkey x: handled\n",
      "[plug-in] page 2 shown\npage 2 of 3\n",
      "[plug-in] page 2 shown\nsent notification 14 to 1 handlers\n",
      "  KWEL:UITest_Counter  \"Picked 1, idle ran ",
      "\"  marked\n",
      "ran KWEL:UITest_Work\nbegin\nduration 3\nvalue 1\nvalue 2\nvalue 3\nend\n",
      "[plug-in] view closed\n[plug-in] front view: none\nclosed \"three.pdf\"\n",
      "[plug-in] the host quits\n",
  };
  size_t at = 0;
  for (const char* text : expected) {
    size_t found = r.out.find(text, at);
    // This has to stop the test: going on would add the text's length to npos, which wraps round,
    // and search from a meaningless place.
    ASSERT_NE(found, std::string::npos) << "missing, in order: " << text << "\n" << r.out;
    // Moving past the match makes the texts appear in this order without overlapping, so the two
    // "page 2 shown" entries need two separate lines.
    at = found + std::strlen(text);
  }
  EXPECT_EQ(r.err, "");
}

TEST(PlugHostSession, TextsInTheSystemCodePageAreShownAsUtf8) {
  SessionFolder folder;
  // The title is picked as the user reads and types it.
  PlugHostResult r =
      RunPlugHost({"--plugins", DV_TEST_PLUGINS_DIR, "run", folder.Script("menus Tools\nmenu Gr\xC3\xBC\xC3\x9F\n")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The bytes C3 BC and C3 9F are the UTF-8 forms of the two letters after "Gr", and E2 82 AC
  // below is the euro sign. The script uses the same bytes to pick the item by its title.
  EXPECT_THAT(r.out, HasSubstr("  KWEL:UITest_Greet  \"Gr\xC3\xBC\xC3\x9F\"\n"));
  EXPECT_THAT(r.out, HasSubstr("alert (note): Gr\xC3\xBC\xC3\x9F Gott \xE2\x82\xAC 5\n"));
}

TEST(PlugHostSession, ClosingAChangedDocumentAsksAndSavesWhenTold) {
  SessionFolder folder;
  const std::string pdf = folder.Path("three.pdf");
  // Taken before the session, which writes to this same file when the close is answered with yes.
  const auto before = fs::file_size(pdf);
  // An answer serves the next question. After Cancel the document is still open and still changed,
  // so the following "close" asks again, and "yes" in small letters is accepted as Yes.
  const std::string script = folder.Script(
      "open " + pdf + "\nmenu KWEL:UITest_Touch\nclose\n"              // unanswered: the default, No
      "open " + pdf + "\nmenu KWEL:UITest_Touch\nanswer Cancel\nclose\n"  // stays open
      "answer yes\nclose\n"                                             // saved, then closed
      "open " + pdf + "\nsave " + folder.Path("copy.pdf") + "\nclose\n"
      "alerts\n");
  PlugHostResult r = RunPlugHost({"--plugins", DV_TEST_PLUGINS_DIR, "run", script});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  const char* expected[] = {
      "alert (save changes): Save changes to \"three.pdf\" before closing? -> No\n",
      "closed \"three.pdf\"\n",
      "alert (save changes): Save changes to \"three.pdf\" before closing? -> Cancel\n",
      "kept \"three.pdf\" open\n",
      "alert (save changes): Save changes to \"three.pdf\" before closing? -> Yes\n",
      "[plug-in] will save, flags 0\n[plug-in] saved, error 0\n",
      "closed \"three.pdf\"\n",
  };
  // Searched in order as well, since the same question comes three times and only its position
  // tells which "close" it belongs to.
  size_t at = 0;
  for (const char* text : expected) {
    size_t found = r.out.find(text, at);
    ASSERT_NE(found, std::string::npos) << "missing, in order: " << text << "\n" << r.out;
    at = found + std::strlen(text);
  }
  EXPECT_THAT(r.out, HasSubstr("saved \"three.pdf\" as " + folder.Path("copy.pdf") + "\n"));
  // file_size throws if the copy does not exist, so this also shows that the save made a file.
  EXPECT_GT(fs::file_size(folder.Path("copy.pdf")), 0u);
  // Equal sizes are allowed, so this only rules out a file that shrank; the plug-in's "saved,
  // error 0" line is what shows the save.
  EXPECT_GE(fs::file_size(pdf), before);
}

TEST(PlugHostSession, AlertsAreAnsweredAndAPlugInsDisabledButtonRefuses) {
  SessionFolder folder;
  // With --answer the alert line ends in "-> OK", while the run without it above prints the same
  // alert with no answer. No document is opened, which keeps the button disabled.
  PlugHostResult r =
      RunPlugHost({"--plugins", DV_TEST_PLUGINS_DIR, "--answer", "OK", "run", folder.Script("menu \"Say Hello\"\nbutton KWEL:UITest_Button\n")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.out, HasSubstr("alert (note): Hello from the test plug-in -> OK\n"));
  EXPECT_THAT(r.err, HasSubstr(":2: button: the button \"KWEL:UITest_Button\" is disabled\n"));
}
