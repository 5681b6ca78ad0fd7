// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <map>
#include <string>

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBox;

namespace halvora {
class Dialogs;
class IntakeWizards;
struct WizardForm;
enum class AddChoice;
enum class AddOutcome;
} // namespace halvora

namespace halvora::ui {

// What the two wizards share: a window with two collapsible steps ("Step 1" with the contact
// fields, "Step 2" with the ways to add, the spider options and the add button). Leaving step 1
// runs the step 1 check; a failure opens step 1 again. The fields are bound to a WizardForm of the
// intake logic.
class WizardWindow : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QString step1;      // instruction above the fields
        QString addOptions; // caption of the ways to add
        QString choices[4]; // justadd, justaddimp, addimpman, addimpauto
        QString extensionsLabel;
        QString hint;
        QString addButton;
    };

    WizardWindow(IntakeWizards& wizards, WizardForm& form, Dialogs& dialogs, const Texts& texts,
                 QWidget* parent = nullptr);

    // The fields again from the logic's form (another wizard may have filled it).
    void ReloadFields();

    QToolBox* Steps() const { return m_steps; }
    QWidget* Field(const QString& control) const;
    AddChoice SelectedChoice() const;

Q_SIGNALS:
    // A project or domain was added, or the import took over.
    void added();

protected:
    IntakeWizards& m_wizards;
    Dialogs& m_dialogs;

    void showEvent(QShowEvent* event) override;
    // The logic's part of the showing (defaults, pre-fill).
    virtual void FormShow() = 0;
    virtual bool CheckForm() = 0;
    virtual AddOutcome Add(AddChoice choice) = 0;

private:
    void BuildStep1(QWidget* page, const Texts& texts);
    void BuildStep2(QWidget* page, const Texts& texts);
    void StepChanged(int index);
    void RunStepCheck();
    void SpiderChoice(bool enabled);
    void AddDomainClick();
    void LoadSpiderOptions();

    WizardForm& m_form;
    QToolBox* m_steps = nullptr;
    std::map<QString, QWidget*> m_fields;
    QRadioButton* m_choices[4]{};
    QLineEdit* m_maxPages = nullptr;
    QLineEdit* m_levelsDeep = nullptr;
    QComboBox* m_extensions = nullptr;
    QGroupBox* m_spiderBox = nullptr;
    int m_lastStep = 0;
    bool m_checkPending = false;
    bool m_loading = false;
};

} // namespace halvora::ui
