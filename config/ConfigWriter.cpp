/*
 * Saves settings into QLMX.INI and, when triggers are included, ROOT.MNU, as one all-or-nothing
 * rewrite. The public functions hand a body of writes to Rewrite, which stages the files, runs the
 * body on the copies and commits only if no write failed. Control returns at the first false: the
 * writer latches that failure, later writes do nothing, and Report turns the latched reason into a
 * log line and, if wanted, a message box. Before either real file is replaced, the copies are
 * flushed and read back.
 */
#include "config/ConfigWriter.h"
#include <cstdio>
#include <string>
#include <vector>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/ConfigKeys.h"
#include "app/StagedFile.h"
#include "app/Texts.h"
#include "base/Debug.h"
#include "base/MsgBox.h"
#include "items/GItem.h"
#include "items/MenuFileCache.h"
#include "items/ProfileStore.h"
#include "items/TriggerMenus.h"
#include "resources/LanguageStrings.h"
#include "resources/ProgramStrings.h"

namespace {

// The step number at which a write is made to fail; steps count from 1, so 0 matches none.
int g_faultStep = 0;
// The step whose write is silently removed again, to exercise the read-back; 0 for none.
int g_lossStep = 0;
int g_lastSteps = 0;

// Returning a std::string gives callers their own copy, which outlives the local buffer.
std::string ProgramText(UINT id) {
  char text[1024];
  return LoadProgramText(id, text, sizeof text);
}

// Whether a section of a profile file holds any line.
bool HasSection(const char* file, const char* section) {
  // Four bytes suffice: for a longer section the call truncates and returns the size less two,
  // here 2, which is still above zero.
  char names[4];
  return GetPrivateProfileSectionA(section, names, sizeof names, file) > 0;
}

// One rewrite of QLMX.INI, and of ROOT.MNU when triggers are written: the
// writes go into the staged copies; the first failure stops the rest and
// is the one reported.
class SettingsWriter {
public:
  // The record is held by reference and must outlive the writer.
  SettingsWriter(const AppConfig& record, bool withRoot) : record_(record), withRoot_(withRoot) {}

  // Stages the files; false (reason kept) when that fails.
  bool Begin() {
    // Both paths are checked before anything is staged; the configuration folder matters only when
    // ROOT.MNU takes part.
    if (record_.IniPath.IsEmpty() || (withRoot_ && record_.ConfigDir.IsEmpty())) return Refuse(IDL_SAVE_NO_FILE, "", 0);
    if (!ini_.Begin(record_.IniPath.c_str())) return Refuse(ini_);
    if (withRoot_) {
      Char root;
      GetRootMenuPath(record_, root);
      if (!root_.Begin(root.c_str())) return Refuse(root_);
    }
    return true;
  }

  bool Int(UINT section, UINT key, int value) {
    // The longest value, "-2147483648", needs 12 bytes with its terminator.
    char text[16];
    wsprintfA(text, "%d", value);
    return Text(section, key, text);
  }
  bool Text(UINT section, UINT key, const char* value) {
    return Text(ProgramText(section).c_str(), key, value);
  }
  // The other key writers, Int, Ints and the overload by section id, end here, so each key costs
  // one step and obeys the latch.
  bool Text(const char* section, UINT key, const char* value) {
    if (!ok_) return false;
    const std::string name = ProgramText(key);
    if (!Step()) return Failed(ini_.Target());
    // A null value is stored as an empty string.
    if (!ini_.WriteProfileValue(section, name.c_str(), value ? value : "")) return Refuse(ini_);
    // A null value deletes the key just written. The method still answers true, leaving the loss
    // for the read-back to find.
    if (Lost()) WritePrivateProfileStringA(section, name.c_str(), nullptr, ini_.Path());
    return true;
  }
  template <size_t N>
  bool Ints(const ConfigIntKey (&keys)[N]) {
    for (const ConfigIntKey& k : keys)
      if (!Int(k.section, k.key, record_.*k.field)) return false;
    return true;
  }

  // A trigger's item, then its flags, into its section of the staged
  // ROOT.MNU.
  bool Trigger(const ConfigTriggerKey& t, bool withOnlyDesktop) {
    if (!ok_) return false;
    const TriggerMenu& trigger = record_.*t.field;
    const std::string section = ProgramText(t.section);
    const std::string onlyDesktop = ProgramText(IDS_ONLY_DESKTOP);
    const std::string deaktivated = ProgramText(IDS_DEAKTIVATED);
    // Item and flags together count as one step, and the chain ends at the first part that fails.
    if (!Step() || !WriteTriggerMenuFile(root_.Path(), trigger.Item, section.c_str()) ||
        (withOnlyDesktop &&
         !WriteRootMenuIntFile(root_.Path(), section.c_str(), onlyDesktop.c_str(), trigger.OnlyDesktop)) ||
        !WriteRootMenuIntFile(root_.Path(), section.c_str(), deaktivated.c_str(), trigger.Deaktivated))
      return Failed(root_.Target());
    // With a null key the call removes the whole section, item and flags alike.
    if (Lost()) WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, root_.Path());
    // Remembers what was written for ReadBackRoot. The item pointer is borrowed from the record,
    // with no reference added.
    WrittenTrigger w{section, trigger.Item, {{deaktivated, trigger.Deaktivated}}};
    if (withOnlyDesktop) w.flags.push_back({onlyDesktop, trigger.OnlyDesktop});
    rootWritten_.push_back(w);
    return true;
  }

  // Flushes the copies and puts them in place: ROOT.MNU first, then
  // QLMX.INI; when QLMX.INI cannot be replaced, ROOT.MNU goes back.
  bool Commit() {
    if (!ok_) return false;
    // Both copies must pass flush and read-back before the first replacement, so a bad copy of
    // either file leaves both originals in place.
    if (!ini_.Flush()) return Refuse(ini_);
    if (!ini_.ReadBack()) return NotReadBack(ini_.Target(), ini_.failedSection);
    if (withRoot_) {
      // What the program gathered of the copy is written out and let go:
      // the copy is read back as the disk holds it.
      EndProfileScopes(root_.Path(), true);
      EndProfileScopes(root_.Path(), false);
      if (!root_.Flush()) return Refuse(root_);
      if (!ReadBackRoot()) return false;
      // The backup has to exist before ROOT.MNU is replaced, since Rollback may be needed if
      // QLMX.INI then fails.
      if (!root_.KeepBackup()) return Refuse(root_);
      // Each replacement is a step of its own, so the fault seam can strike between the two files.
      if (!Step()) return Failed(root_.Target(), StagedFile::kReplaceFailed);
      if (!root_.Commit()) return Refuse(root_);
    }
    if (!Step() || !ini_.Commit()) {
      if (withRoot_ && !root_.Rollback()) DebugPrint("qlmx32: %s could not be put back\n", root_.Target());
      // When Commit itself failed, the staged file knows the reason. When Step failed, Commit
      // never ran and no fault is set there, so the last error is used instead.
      if (ini_.fault != StagedFile::kNone) return Refuse(ini_);
      return Failed(ini_.Target(), StagedFile::kReplaceFailed);
    }
    // What the program holds of the old files goes.
    EndProfileScopes(ini_.Target(), false);
    // Menus cached from the previous ROOT.MNU would otherwise go on being served after the
    // replacement.
    if (withRoot_) {
      EndProfileScopes(root_.Target(), false);
      DropCachedMenusOfFile(root_.Target());
    }
    ini_.Discard();
    root_.Discard();
    return true;
  }

  // The message box of a failure (with show 0 only the log); 0 for the
  // caller to answer.
  int Report(bool show = true) const {
    // The reason is formatted first and then placed into the general "not saved" text. The
    // branches differ because the language texts take different arguments: none, file and section,
    // file alone, or file and error number.
    char reason[1024], format[1024], text[2048], title[260];
    LoadLanguageText(reasonId_, format, sizeof format);
    if (reasonId_ == IDL_SAVE_NO_FILE) std::snprintf(reason, sizeof reason, "%s", format);
    else if (reasonId_ == IDL_SAVE_NOT_READ_BACK)
      std::snprintf(reason, sizeof reason, format, reasonFile_.c_str(), reasonSection_.c_str());
    else if (reasonId_ == IDL_SAVE_READ_ONLY) std::snprintf(reason, sizeof reason, format, reasonFile_.c_str());
    else std::snprintf(reason, sizeof reason, format, reasonFile_.c_str(), static_cast<unsigned long>(error_));
    LoadLanguageText(IDL_SAVE_FAILED, format, sizeof format);
    std::snprintf(text, sizeof text, format, reason);
    LoadLanguageText(IDL_TITLE, title, sizeof title);
    DebugPrint("qlmx32: settings not saved: %s\n", reason);
    if (show) AppMessageBox(nullptr, text, title, MB_OK | MB_ICONHAND | MB_TOPMOST);
    return 0;
  }

  bool ok() const { return ok_; }
  int steps() const { return steps_; }
  bool withRoot() const { return withRoot_; }
  const AppConfig& record() const { return record_; }

private:
  struct WrittenTrigger {
    std::string section;
    GItem* item;
    std::vector<std::pair<std::string, int>> flags;
  };

  // Every trigger section written to the copy of ROOT.MNU is there with
  // its flags and gives back its item as the reader will take it.
  bool ReadBackRoot() {
    for (const WrittenTrigger& w : rootWritten_) {
      const char* file = root_.Path();
      if (!HasSection(file, w.section.c_str())) return NotReadBack(root_.Target(), w.section);
      // The default is the expected value plus one, so a missing key can't pass: for an expected 1
      // it reads as 2 and is refused.
      for (const auto& flag : w.flags)
        if (static_cast<int>(GetPrivateProfileIntA(w.section.c_str(), flag.first.c_str(), flag.second + 1, file)) !=
            flag.second)
          return NotReadBack(root_.Target(), w.section);
      // The reader takes no item of a record without a label.
      GItem* item = w.item;
      // For such items only the section and its flags are checked, since reading back would give
      // nothing to compare.
      if (item && (item->Label.IsEmpty() || item->TypeCode == ItemTypeEmptyItem)) continue;
      GItem* back = LoadNamedMenuFile(file, w.section.c_str());
      // A trigger without an item must read back as none; otherwise the loaded item must equal the
      // one written.
      const bool same = item ? back && back->IsEqual(item, 1) : !back;
      // Released before the result is tested, so the refusing path drops its reference too.
      if (back) back->Release();
      if (!same) return NotReadBack(root_.Target(), w.section);
    }
    return true;
  }
  bool NotReadBack(const char* file, const std::string& section) {
    // Set only while no failure is latched, so the section always belongs to the file that Refuse
    // records.
    if (ok_) reasonSection_ = section;
    return Refuse(IDL_SAVE_NOT_READ_BACK, file, 0);
  }
  // The loss seam: the write just made is taken out of the copy again.
  bool Lost() const { return g_lossStep != 0 && g_lossStep == steps_; }
  // Counts a step; false when the test seam makes it fail.
  bool Step() {
    // Counted before the comparison, so a fault step of 1 hits the first write.
    ++steps_;
    if (g_faultStep == steps_) {
      // Failed picks this code up through GetLastError, as it would a real one.
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    return true;
  }
  bool Failed(const char* file, StagedFile::Fault fault = StagedFile::kWriteFailed) {
    // Read before any other call can overwrite it. A zero becomes ERROR_WRITE_FAULT, so the
    // message never reports a failure with the success code.
    const DWORD e = GetLastError();
    return Refuse(fault == StagedFile::kReplaceFailed ? IDL_SAVE_REPLACE_FAILED : IDL_SAVE_WRITE_FAILED, file,
                  e ? e : ERROR_WRITE_FAULT);
  }
  // Translates the fault of a staged file into the language text that explains it; faults without
  // a case count as write failures.
  bool Refuse(const StagedFile& file) {
    switch (file.fault) {
      case StagedFile::kReadOnly: return Refuse(IDL_SAVE_READ_ONLY, file.Target(), file.error);
      case StagedFile::kNoTemporary: {
        // Here the folder is the useful name: "C:\Menu\QLMX.INI" is reported as "C:\Menu". A name
        // without a backslash is kept whole.
        std::string dir = file.Target();
        const size_t slash = dir.find_last_of('\\');
        if (slash != std::string::npos) dir.erase(slash);
        return Refuse(IDL_SAVE_NO_TEMPORARY, dir.c_str(), file.error);
      }
      case StagedFile::kReplaceFailed: return Refuse(IDL_SAVE_REPLACE_FAILED, file.Target(), file.error);
      case StagedFile::kNotReadBack: return NotReadBack(file.Target(), file.failedSection);
      default: return Refuse(IDL_SAVE_WRITE_FAILED, file.Target(), file.error);
    }
  }
  bool Refuse(UINT reasonId, const char* file, DWORD error) {
    // Only the first failure is stored, as later ones are usually its consequences. The result is
    // false either way, so callers can return it directly.
    if (ok_) {
      ok_ = false;
      reasonId_ = reasonId;
      reasonFile_ = file ? file : "";
      error_ = error;
    }
    return false;
  }

  const AppConfig& record_;
  bool withRoot_;
  // root_ is begun only when withRoot_ is set; Trigger relies on that.
  StagedFile ini_, root_;
  bool ok_ = true;
  int steps_ = 0;
  UINT reasonId_ = 0;
  std::string reasonFile_;
  std::string reasonSection_;
  DWORD error_ = 0;
  std::vector<WrittenTrigger> rootWritten_;
};

bool WriteFont(SettingsWriter& w, const char* section, const LOGFONTA& font) {
  // One byte more than the font's own field, so a face name filling all 32 characters still gets
  // its terminator.
  char face[LF_FACESIZE + 1];
  lstrcpynA(face, font.lfFaceName, LF_FACESIZE + 1);
  // Heights keep their sign, so -19 is stored as "-19"; the byte-sized style fields are promoted
  // and written as numbers, not characters.
  return w.Text(section, IDS_LF_FACE_NAME, face) && w.Text(section, IDS_LF_HEIGHT, std::to_string(font.lfHeight).c_str()) &&
         w.Text(section, IDS_LF_WEIGHT, std::to_string(font.lfWeight).c_str()) &&
         w.Text(section, IDS_LF_WIDTH, std::to_string(font.lfWidth).c_str()) &&
         w.Text(section, IDS_LF_ITALIC, std::to_string(font.lfItalic).c_str()) &&
         w.Text(section, IDS_LF_UNDERLINE, std::to_string(font.lfUnderline).c_str());
}

bool WriteDocIcon(SettingsWriter& w) {
  const AppConfig& r = w.record();
  return w.Int(IDS_DOCUMENT_ICON_STYLE, IDS_WITH_DOC_ICON_SHEET, r.WithDocIconSheet) &&
         w.Text(IDS_DOCUMENT_ICON_STYLE, IDS_DOC_ICON, r.DocIcon.c_str()) &&
         w.Int(IDS_DOCUMENT_ICON_STYLE, IDS_DOC_ICON_ID, r.DocIconID) &&
         w.Int(IDS_DOCUMENT_ICON_STYLE, IDS_DOC_ICON_LEFT_OFFSET, r.DocIconLeftOffset) &&
         w.Int(IDS_DOCUMENT_ICON_STYLE, IDS_DOC_ICON_TOP_OFFSET, r.DocIconTopOffset);
}

// Needs a writer begun with ROOT.MNU. The triggers go there, while the task bar keys in between go
// into QLMX.INI.
bool WriteTriggers(SettingsWriter& w) {
  for (const ConfigTriggerKey& t : kMouseTriggers)
    if (!w.Trigger(t, true)) return false;
  for (const ConfigTriggerKey& t : kAreaTriggers)
    if (!w.Trigger(t, false)) return false;
  // Before Windows 4.x there is no notification area: its section is left
  // as it is.
  if (App.isWindows4 && !w.Trigger({IDS_NEW_UI_TASKBAR, &AppConfig::TaskbarTrigger}, false)) return false;
  if (!w.Ints(kTaskBarKeys)) return false;
  for (const ConfigTriggerKey& t : kDeskbarTriggers)
    if (!w.Trigger(t, false)) return false;
  return true;
}

bool WriteColours(SettingsWriter& w) {
  const AppConfig& r = w.record();
  // Colours are stored as the decimal COLORREF, red in the lowest byte: RGB(255, 128, 0) becomes
  // 255 + 128 * 256 = 33023.
  const struct {
    UINT key;
    COLORREF value;
  } colours[] = {{IDS_CLR_TEXT, r.ClrText},
                 {IDS_CLR_BACKGROUND, r.ClrBackground},
                 {IDS_CLR_SELECTED_TEXT, r.ClrSelectedText},
                 {IDS_CLR_SELECTED_BACKGROUND, r.ClrSelectedBackground}};
  for (const auto& c : colours)
    if (!w.Int(IDS_COLORS, c.key, static_cast<int>(c.value))) return false;
  return true;
}

bool WriteAll(SettingsWriter& w) {
  const AppConfig& r = w.record();
  return w.Ints(kStyleKeys) && WriteDocIcon(w) && w.Text(IDS_FILE_MANAGER, IDS_FILE_VIEWER, r.FileViewer.c_str()) &&
         w.Text(IDS_FILE_MANAGER, IDS_FILE_EDITOR, r.FileEditor.c_str()) && w.Ints(kFileManagerKeys) &&
         WriteTriggers(w) && WriteFont(w, ProgramText(IDS_ITEM_MENU_FONT).c_str(), r.ItemMenuFont) &&
         WriteFont(w, ProgramText(IDS_TITLE_MENU_FONT).c_str(), r.TitleMenuFont) && WriteColours(w) &&
         w.Ints(kWindowManagerKeys) && w.Ints(kVirtualDesktopKeys) &&
         w.Int(IDS_HISTORY, IDS_MAX_HISTORY_ITEMS, r.MaxHistoryItems) &&
         w.Text(IDS_HISTORY, IDS_HISTORY_LABEL, r.HistoryLabel.c_str()) && w.Int(IDS_HISTORY, IDS_ADD_DOCS, r.AddDocs) &&
         w.Int(IDS_HISTORY, IDS_ADD_EXES, r.AddExes) && w.Ints(kMonitorKeys) && w.Ints(kWinShellKeys);
}

// Stages the files, runs the writes, and puts the files in place only when
// all of them succeeded.
template <class Body>
int Rewrite(const AppConfig& record, bool withRoot, Body body, bool show = true) {
  SettingsWriter w(record, withRoot);
  // The order matters: a failed Begin skips the body, and a failed body skips Commit, leaving the
  // real files as they were.
  const bool done = w.Begin() && body(w) && w.Commit();
  // Taken on failure as well. A font rewrite that succeeds gives 7: six keys and one replacement.
  g_lastSteps = w.steps();
  return done ? 1 : w.Report(show);
}

}  // namespace

// The setting stays in force for later rewrites until it is set back to 0.
void SetConfigWriteFault(int step) { g_faultStep = step; }
void SetConfigWriteLoss(int step) { g_lossStep = step; }
int ConfigWriteSteps() { return g_lastSteps; }

int WriteConfig(const AppConfig& record, const int* openedXMousePopupDelay) {
  // True only if the caller gave the opening value and the record now differs: opened at 300 and
  // now 500 adds the delay write, while an unchanged 300 or a null pointer leaves it out.
  const bool delayEdited = openedXMousePopupDelay && *openedXMousePopupDelay != record.XMousePopupDelay;
  const ConfigIntKey& delay = kXMousePopupDelayKey;
  return Rewrite(record, true, [&](SettingsWriter& w) {
    return WriteAll(w) && (!delayEdited || w.Int(delay.section, delay.key, record.*delay.field));
  });
}

// The section is a literal name here, not a text id, and ROOT.MNU isn't staged.
int WriteFontSettings(const AppConfig& record, const char* section, const LOGFONTA& font) {
  return Rewrite(record, false, [&](SettingsWriter& w) { return WriteFont(w, section, font); });
}

int WriteDocIconSettings(const AppConfig& record) {
  return Rewrite(record, false, [](SettingsWriter& w) { return WriteDocIcon(w); });
}

int WriteTriggerSettings(const AppConfig& record) {
  return Rewrite(record, true, [](SettingsWriter& w) { return WriteTriggers(w); });
}

// A value of -1 means "leave this setting alone", both in the record and in the file. With report
// 0 a failure is only logged.
int WriteTaskBarSettings(AppConfig& record, int align, int autohide, int ontop, int resizedesktop,
                         int hidedesktopicons, int report) {
  const struct {
    UINT key;
    int AppConfig::*field;
    int value;
  } keys[] = {{IDS_ALIGN, &AppConfig::Align, align},
              {IDS_ON_TOP, &AppConfig::OnTop, ontop},
              {IDS_AUTO_HIDE, &AppConfig::AutoHide, autohide},
              {IDS_RESIZE_DESKTOP, &AppConfig::ResizeDesktop, resizedesktop},
              {IDS_HIDE_DESKTOP_ICONS, &AppConfig::HideDesktopIcons, hidedesktopicons}};
  bool any = false;
  for (const auto& k : keys)
    if (k.value != -1) {
      // The record takes the new values before the file is written, whatever the write then
      // returns.
      record.*k.field = k.value;
      any = true;
    }
  // With nothing to change, success is answered without staging a file, and the step count of the
  // previous rewrite stands.
  if (!any) return 1;
  return Rewrite(
      record, false,
      [&](SettingsWriter& w) {
        // The same -1 test as above, so only the given keys are written: ontop alone makes one key
        // write and one replacement.
        for (const auto& k : keys)
          if (k.value != -1 && !w.Int(IDS_QLTASKBAR, k.key, k.value)) return false;
        return true;
      },
      report != 0);
}
