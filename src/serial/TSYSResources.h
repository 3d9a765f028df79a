#pragma once

#include "serial/TCollectionEx.h"

#include <string>
#include <string_view>
#include <vector>

namespace zepora::serial {

// One text of the language table: a window's control caption (section = the window's name), or a shared
// word or result-code message (empty section). Field order is the language file's record layout.
class TResItem : public TCollectionItemEx {
public:
    std::string ClassId;
    std::string ResID;
    std::string Resource;

    ZEPORA_RECORD();
};

// What translating a window needs to know of one of its components; the GUI layer fills it from the
// widgets and writes the captions back.
struct TComponentText {
    std::string name;
    int tag = 0;
    bool hasAction = false;  // its caption follows an action
    bool hasCaption = false; // publishes a text caption
    std::string caption;     // code page 936
};

struct TFormTexts {
    std::string name;
    int tag = 0;
    std::string caption;
    std::vector<TComponentText> components; // in creation order
};

// The table of user-visible texts, loaded from a language file and completed by built-in simplified-
// Chinese texts. Every lookup that misses adds its default, so a table saved at the end of a run lists
// every text the run used. Texts are code page 936 bytes; sections and keys match without regard to case.
class TSYSResources : public TCollectionOf<TResItem> {
public:
    // Tag that marks windows and controls whose texts are set by code.
    static constexpr int kNoTranslateTag = 99;

    TSYSResources(); // starts with the built-in texts

    std::string GetText(std::string_view classId, std::string_view resId, std::string_view def);
    std::string GetTextByCode(std::string_view classId, int code, std::string_view def);
    // Replaces an existing text only when `overwrite`; otherwise appends a new item.
    void AddText(std::string_view classId, std::string_view resId, bool overwrite, std::string_view text);
    // Adds every built-in text that the table lacks; existing texts are never replaced.
    void AddDefaults();

    // Clears the table, reads FileName when it exists (a damaged file keeps what was read before the
    // damage), adds the built-in texts and sorts by section, then key, comparing bytes.
    void LoadFromFile() override;

    // 1 when the file name contains "Simplified", else 0 when it contains "English", else 2.
    int LanguageKind() const;

    // Sets the window's caption and its components' captions from the table. Section empty means the
    // window's name. Components without a name, with an action, with tag 99, or whose caption is empty or
    // "-" keep their text, as does the window itself when its tag is 99.
    void TranslateForm(TFormTexts& form, std::string_view section);

    // The language file of a language name ("Simplified", "Traditional", "English"): "<name>.lng"
    // among the program's shipped files.
    static std::string LanguageFilePath(std::string_view languageName);

    std::string ClassName() const override { return "TSYSResources"; }

private:
    TResItem* findItem(std::string_view classId, std::string_view resId) const;
    void sortItems();
};

// The text of a result code: through the table when there is one (which adds `def` under the code when it
// lacks it), else `def`.
std::string MessageFor(TSYSResources* resources, int code, std::string_view def);

} // namespace zepora::serial
