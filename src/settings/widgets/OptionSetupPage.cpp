/*
 * A generic options page. Each control is found by an object name equal to a field's control id
 * from `common::FieldsOfPage(m_page)`. `Load` sets every named widget from `LoadPageFields`
 * according to its widget type. `Values` reads the widgets back into a map, and `Store` passes
 * that map to `StorePageFields`, showing any refusal. The `Add` helpers set the names that `Load`
 * and `Values` search for; subclasses lay the controls out with them.
 */
#include "settings/widgets/OptionSetupPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/MessageBox.h"
#include "settings/widgets/PageControls.h"
#include "settings/widgets/StepSpinBox.h"

namespace settings {

OptionSetupPage::OptionSetupPage(const char* page, const QString& title, common::AppSettings& settings,
                                 std::filesystem::path dataFolder, QWidget* parent)
    : SetupPage(parent), m_page(page), m_settings(settings), m_dataFolder(std::move(dataFolder)) {
    setObjectName(QString::fromLatin1(page));
    setWindowTitle(title);
}

// This is a linear search over the page's fields and gives nullptr when no field has this id.
const common::SetupField* OptionSetupPage::Field(const char* id) const {
    for (const common::SetupField* field : common::FieldsOfPage(m_page)) {
        if (std::string_view(field->control) == id)
            return field;
    }
    return nullptr;
}

void OptionSetupPage::Load() {
    const common::PageValues values = common::LoadPageFields(m_page, m_settings);
    for (const auto& [control, value] : values) {
        // A missing name gives null. `qobject_cast` of null is null, so that value is skipped.
        QWidget* widget = findChild<QWidget*>(QString::fromStdString(control));
        // Buttons are tested first; this covers both check boxes and radio buttons.
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // A group may show none checked: exclusivity would keep one.
            const bool exclusive = button->autoExclusive();
            button->setAutoExclusive(false);
            button->setChecked(value.checked);
            button->setAutoExclusive(exclusive);
        } else if (auto* number = qobject_cast<QSpinBox*>(widget)) {
            number->setValue(value.number);
        } else if (auto* text = qobject_cast<QLineEdit*>(widget)) {
            text->setText(QString::fromStdString(value.text));
        } else if (auto* choice = qobject_cast<QComboBox*>(widget)) {
            choice->setCurrentIndex(value.choice);
        }
    }
    // `AfterLoad` runs only after every widget holds its loaded value.
    AfterLoad();
}

common::PageValues OptionSetupPage::Values() const {
    common::PageValues values;
    for (const common::SetupField* field : common::FieldsOfPage(m_page)) {
        QWidget* widget = findChild<QWidget*>(QString::fromLatin1(field->control));
        // `operator[]` adds the entry before the widget type is known; the last branch removes it
        // again.
        common::FieldValue& value = values[field->control];
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            value.checked = button->isChecked();
        else if (auto* number = qobject_cast<QSpinBox*>(widget))
            value.number = number->value();
        else if (auto* text = qobject_cast<QLineEdit*>(widget))
            value.text = text->text().toStdString();
        else if (auto* choice = qobject_cast<QComboBox*>(widget))
            value.choice = choice->currentIndex();
        else
            values.erase(field->control); // a control the page does not have stores nothing
    }
    return values;
}

bool OptionSetupPage::Store() {
    const std::string refusal = common::StorePageFields(m_page, Values(), m_settings, m_dataFolder);
    if (refusal.empty())
        return true;
    // Storing fails here, after the user has been told why.
    Tell(QString::fromStdString(refusal));
    return false;
}

void OptionSetupPage::Tell(const QString& text) {
    // When the `showMessage` hook is set, it replaces the message box.
    if (showMessage)
        showMessage(text);
    else
        frame::ShowMessageBox(this, text, frame::MessageIcon::Warning);
}

QCheckBox* OptionSetupPage::AddCheck(const QString& caption, const char* id, QWidget* parent) {
    return MakeCheckBox(caption, id, parent);
}

QRadioButton* OptionSetupPage::AddRadio(const QString& caption, const char* id, QWidget* parent) {
    return MakeRadioButton(caption, id, parent);
}

QLabel* OptionSetupPage::AddLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    frame::NameAfterLabel(label);
    return label;
}

namespace {

// The label is optional. When one is given, it becomes the field's buddy and takes its accessible
// name.
void NameField(QWidget* field, const char* id, QLabel* label) {
    field->setObjectName(QString::fromLatin1(id));
    if (label) {
        label->setBuddy(field);
        frame::NameAfterLabel(label);
    }
}

} // namespace

QSpinBox* OptionSetupPage::AddNumber(const char* id, QLabel* label, QWidget* parent) {
    const common::SetupField* field = Field(id);
    // The step function holds the field pointer. With no field of this id, a step returns the
    // value unchanged.
    auto* box = new StepSpinBox(
        [field](int value, int steps) { return field ? common::StepNumber(*field, value, steps) : value; },
        parent);
    NameField(box, id, label);
    return box;
}

QLineEdit* OptionSetupPage::AddText(const char* id, QLabel* label, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    NameField(edit, id, label);
    return edit;
}

QComboBox* OptionSetupPage::AddChoice(const char* id, QLabel* label, QWidget* parent) {
    auto* box = new QComboBox(parent);
    if (const common::SetupField* field = Field(id)) {
        // Choices are added in field order, so a combo index is the same number that
        // `value.choice` stores.
        for (const common::ChoiceEntry& entry : field->choices)
            box->addItem(QString::fromUtf8(entry.text));
    }
    NameField(box, id, label);
    return box;
}

} // namespace settings
