#pragma once
// The folder customisation dialog: a folder's or list's name, reply account, colours, striped
// rows and grid lines. The colour edits run through FolderColorEditor and the name through
// ApplyCustomizeName, which renames the folder's directory inside OK.

#include <QColor>
#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/FolderColorEditor.h"
#include "store/FolderNameRules.h"
#include "store/FolderSettings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace frame {
class UserPrompts;
} // namespace frame

namespace store {

// What the dialog is given and what its OK gives back.
struct CustomizeFields {
    // The folder's ordinal; -1 (a top-level receive folder, a list that is no folder) keeps the
    // name and the reply server as they are.
    int folderOrdinal = -1;
    int listId = 0;
    std::string folderPath;
    std::string replyServer; // the identifying name of the account replies go out from
    std::string name;        // the shown name; after OK the new name when the folder was renamed
    FolderColor textColor{0, 0, 0};
    FolderColor backColor{255, 255, 255};
    bool stripedRows = false;
    bool gridLines = false;
    // Out: the folder's directory has the new name `name`, at `newPath`.
    bool nameChanged = false;
    std::string newPath;
};

class CCustmize : public QDialog {
    Q_OBJECT
public:
    // Opens the colour chooser on a colour; nothing when it was cancelled.
    using ChooseColorFn = std::function<std::optional<QColor>(const QColor& start, QWidget* parent)>;

    // `accountNames` are the identifying names of the 50 account slots in slot order.
    CCustmize(frame::UserPrompts& prompts, CustomizeFields fields,
              const std::vector<std::string>& accountNames, RenameDirectoryFn rename, int colorStyle,
              QWidget* parent = nullptr);

    const CustomizeFields& fields() const { return m_fields; }
    const FolderColorEditor& colors() const { return m_colors; }

    QLineEdit* nameEdit() const { return m_nameEdit; }
    QComboBox* replyServerBox() const { return m_replyServer; }
    QLineEdit* colorEdit(ColorEdit edit) const { return m_edits[edit]; }
    QPushButton* backSwatch(int i) const { return m_backSwatches[static_cast<size_t>(i)]; }
    QPushButton* textSwatch(int i) const { return m_textSwatches[static_cast<size_t>(i)]; }
    QCheckBox* stripedBox() const { return m_striped; }
    QCheckBox* gridBox() const { return m_grid; }
    QTreeWidget* sample() const { return m_sample; }
    // Tests stand in for the system's colour dialog.
    void setColorChooser(ChooseColorFn choose) { m_chooseColor = std::move(choose); }

    // The two colour buttons: the chooser opened on the background or the text colour.
    void ChooseBackgroundColor();
    void ChooseTextColor();
    // "初期値に戻す": the list's default colours, both boxes cleared.
    void ResetToDefaults();

    void accept() override;

private:
    void UpdateSample();

    frame::UserPrompts& m_prompts;
    CustomizeFields m_fields;
    RenameDirectoryFn m_rename;
    ChooseColorFn m_chooseColor;
    std::array<QLineEdit*, kColorEditCount> m_edits{};
    FolderColorEditor m_colors;
    QLineEdit* m_nameEdit;
    QComboBox* m_replyServer;
    QCheckBox* m_striped;
    QCheckBox* m_grid;
    QTreeWidget* m_sample;
    std::array<QPushButton*, 10> m_backSwatches{};
    std::array<QPushButton*, 5> m_textSwatches{};
};

} // namespace store
