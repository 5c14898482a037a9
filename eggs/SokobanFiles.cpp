/*
 * Fills the level list from the level file and moves the score map to and from its own text file.
 * Both loads first run the file through ReadAtMost, so an oversized one is refused before it is
 * parsed. Level lines are gathered into blocks, and MakeLevel turns each block into a list entry
 * or an alert. Alerts go through ShowOnce, whose flags are shared by all calls. Scores are written
 * to a staged file, without the entries that FitsQuoted refuses.
 */
#include "eggs/SokobanFiles.h"

#include <vector>

#include "eggs/XASokLevel.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileStream.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GStream.h"
#include "foundation/system/GTextMapFile.h"
#include "foundation/system/GTextReader.h"
#include "foundation/system/GTextWriter.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/GModuleRegistry.h"
#include "plugin/services/PluginFolders.h"
#include "profiles/DatabaseDocument.h"
#include "ui/toolkit/UIAlert.h"

// Made on use: texts need the encodings, which exist once the foundation
// has started.
GText SokCurrentGameKey() { return GText("KWEL:CurrentGame"); }

namespace {

// Each message id must be its title id plus one, since ShowOnce is given only the title and
// derives the message from it.
enum : int32_t {
  kDuplicateTitle = 7101,
  kDuplicateMessage = 7102,
  kLayoutTitle = 7103,
  kLayoutMessage = 7104,
  kFileTitle = 7105,
  kFileMessage = 7106,
  kScoreTitle = 7107,
  kScoreMessage = 7108,
  kLevelFileName = 7200,
  kScoreFileName = 7201,
};

const GStringTableEntry kTexts[] = {
    {kDuplicateTitle, "Duplicate Game ID"},
    {kDuplicateMessage, "The Game ID %1 is used multiple times in the Sokoban Game file"},
    {kLayoutTitle, "Invalid board layout"},
    {kLayoutMessage, "The Game ID %1 has an invalid layout"},
    {kFileTitle, "Invalid board description file"},
    {kFileMessage, "The Sokoban Game file has an invalid format. There were errors loading the levels"},
    {kScoreTitle, "Sokoban score file not read"},
    {kScoreMessage, "The Sokoban score file is too large to be a score file. It is left as it is, and this game "
                    "starts with no level solved and keeps no score."},
    {kLevelFileName, "SokobanGame.sok"},
    {kScoreFileName, "SokobanScore.ini"},
};
GPluginModule gSokobanTextsModule([] { RegisterBuiltinTable("enUS", kTexts); });

// Each alert is shown once while the plug-in is loaded, whatever file or
// game runs into the same failure again.
enum SokAlert { kDuplicateAlert, kLayoutAlert, kFileAlert, kScoreAlert, kAlertCount };
bool gShown[kAlertCount] = {};

// The flag is set before the alert opens, so a second failure while it is showing stays silent
// too.
void ShowOnce(SokAlert alert, int32_t title, const GText* id = nullptr) {
  if (gShown[alert]) return;
  gShown[alert] = true;
  ShowAlert(title, title + 1, 3, kAlertOK, kAlertCancel, 0, GBytes(), 0, id);
}

GFile InPreferences(int32_t nameId) {
  GFile file(GetFolder(kPreferencesFolderKind));
  file.SetFileName(GetLocalizedText(static_cast<uint32_t>(nameId)));
  return file;
}

// The file's bytes, at most limit of them; false when it holds more.
bool ReadAtMost(const GFile& file, int32_t limit, GBytes& out) {
  out.SetLength(0);
  GFileStream in(file);
  constexpr int32_t kBlock = 64 * 1024;
  GBytes block;
  // The room left is compared with the block before appending, so out never grows past limit. With
  // a limit of 1048576, sixteen full blocks fit exactly, and one more byte fails as 1 > 0.
  while (in.Read(block, kBlock) > 0) {
    if (block.Length() > limit - out.Length()) return false;
    out.Append(block);
  }
  return true;
}

bool IsBlank(const GText& line) {
  GText text(line);
  text.EnsureUnicode();
  // Length counts bytes and a unit takes two, hence the halving. An empty line has no units and
  // counts as blank.
  for (int32_t i = 0; i < text.Length() / 2; ++i) {
    const uint16_t c = text.UnitAt(i);
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

// The first UTF-16 unit, or 0 for an empty line, which matches neither ';' nor '>'.
uint16_t FirstUnit(const GText& line) {
  GText text(line);
  text.EnsureUnicode();
  return text.Length() >= 2 ? text.UnitAt(0) : 0;
}

void MakeLevel(const std::vector<GText>& block) {
  try {
    auto level = std::make_unique<XASokLevel>(block);
    // Looked up before the level joins the list, or it would find itself and every level would be
    // reported as a duplicate.
    if (XASokLevel::FindIndex(level->Id()) >= 0) ShowOnce(kDuplicateAlert, kDuplicateTitle, &level->Id());
    XASokLevel::List().push_back(std::move(level));
  } catch (const XASokExceptionInvalidBoardLayout& failed) {
    ShowOnce(kLayoutAlert, kLayoutTitle, &failed.id);
  } catch (const XASokExceptionInvalidBoard&) {
    ShowOnce(kFileAlert, kFileTitle);
  }
}

// Whether the text reads back as one quoted token: the score file knows no
// escapes, so a double quote or a line end would end it early and shift
// every later key and value.
bool FitsQuoted(const GText& text) {
  // The check runs on a Unicode copy, so the caller's text keeps its encoding.
  GText unicode(text);
  unicode.EnsureUnicode();
  for (int32_t i = 0; i < unicode.Length() / 2; ++i) {
    const uint16_t c = unicode.UnitAt(i);
    if (c == '"' || c == '\r' || c == '\n') return false;
  }
  return true;
}

}  // namespace

GFile SokobanLevelFile() { return InPreferences(kLevelFileName); }
GFile SokobanScoreFile() { return InPreferences(kScoreFileName); }

void ParseSokobanLevelFile(const GFile& file) {
  XASokLevel::List().clear();
  if (!file.Exists()) return;
  GBytes bytes;
  if (!ReadAtMost(file, kSokLevelFileLimit, bytes)) {
    ShowOnce(kFileAlert, kFileTitle);
    return;
  }
  // The streams and the reader work on bytes through pointers, so it is declared before them and
  // outlives them.
  GMemoryStream memory(&bytes);
  GBufferedStream buffered(&memory, 1024);
  GTextReader reader(&buffered, nullptr);
  std::vector<GText> block;
  GText line;
  while (reader.ReadLine(line)) {
    if (IsBlank(line) || FirstUnit(line) == ';') continue;
    // A '>' line closes the block before it and opens the next. For the lines ">A", "row", ">B"
    // the second '>' hands ">A", "row" to MakeLevel. Lines ahead of the first '>' form a block of
    // their own.
    if (FirstUnit(line) == '>' && !block.empty()) {
      MakeLevel(block);
      block.clear();
    }
    block.push_back(line);
  }
  // No '>' follows the last block, so it is handed over here.
  if (!block.empty()) MakeLevel(block);
}

bool LoadSokobanScores(const GFile& file, GTextMap& scores) {
  scores.Clear();
  if (!file.Exists()) return true;
  GBytes bytes;
  // These bytes only measure the file; ReadTextMapFile below reads it again by itself.
  if (!ReadAtMost(file, kSokScoreFileLimit, bytes)) {
    ShowOnce(kScoreAlert, kScoreTitle);
    return false;
  }
  ReadTextMapFile(file, scores);
  return true;
}

bool SaveSokobanScores(const GFile& file, const GTextMap& scores) {
  return WriteThroughStaging(file, [&](const GFile& staged) {
    GFileOutputStream out(staged);
    GTextWriter writer(&out, GetSystemEncoding());
    for (GTextMap::Iterator entry(scores); entry.Next();) {
      // Skipping one entry costs only that entry, while writing it would damage those after it.
      if (!FitsQuoted(entry.Key()) || !FitsQuoted(entry.Value())) continue;
      writer.Write(GText("\""));
      writer.Write(entry.Key());
      writer.Write(GText("\" \""));
      writer.Write(entry.Value());
      writer.Write(GText("\""));
      writer.WriteLineEnd();
    }
    // Closing inside the callback lets a failure at that point count as a failed write.
    return !writer.Failed() && out.Close();
  });
}
