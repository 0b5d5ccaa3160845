// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The design window: one class for the Imperial and the Metric design, built from the
// field table and the table of their differences (DesignLayout.h).

#include <QDialog>
#include <QString>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "base/Status.h"
#include "calc/Calc.h"
#include "calc/Record.h"
#include "windows/DesignLayout.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vx::platform {
class ProgramLauncher;
}
namespace vx::shell {
class UserFile;
}

namespace vx::windows {

class CheckTab;
class DesignField;

// Opens the Imperial or the Metric design window modally and returns when it closes.
void runDesignWindow(QWidget* parent, vx::UnitSystem units);
// The same on these entries, recalculated, instead of the open dialog.
void runDesignWindow(QWidget* parent, vx::UnitSystem units, const Record& entries);

class DesignWindow : public QDialog {
    Q_OBJECT

public:
    DesignWindow(QWidget* parent, UnitSystem units);
    ~DesignWindow() override;

    UnitSystem units() const { return units_; }
    const Record& record() const { return record_; }
    // Full path of the design file last opened or saved; empty before the first.
    const QString& currentFile() const { return currentFile_; }
    // How many full recalculations have run, for whoever needs to know one happened.
    int recalculationCount() const { return recalculations_; }
    bool edited() const { return edited_; }

    // The unit system a recalculation uses now: the Metric window always Metric, the
    // Imperial window Metric while the global unit flag is 1.
    UnitSystem calculationUnits() const;

    // Shows every field of the record through its picture.
    void showFields();

    // Runs a button's action as its click or key would, enabled or not.
    void buttonPressed(ButtonId id);

    // Opens on these entries, recalculated, instead of showing the open dialog. Before show().
    void startFrom(const Record& entries) { startEntries_ = entries; }

    // Who starts the browser and the spreadsheet program (the desktop's unless changed).
    void setProgramLauncher(platform::ProgramLauncher& launcher) { launcher_ = &launcher; }

    // Escape, Close and the close box: asks first while the model check runs.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWindow();
    void buildSpecifications(QWidget* page, const DialogUnits& du);
    void buildHelp(QWidget* page, const DialogUnits& du);
    QPushButton* makeButton(QWidget* page, ButtonId id, const QRect& geometry);
    void setUpShortcuts();

    // Event handlers, keyed by control.
    void fieldAccepted(Field field);
    void fieldEvent(Field field);

    // What the buttons do.
    void selectAntenna();
    void recalculate();
    void save();
    void report(bool mailMode);
    void openSpreadsheet();
    void emailResults();
    void openForum();
    void closeWindow();

    void chooseDesign(bool opening);
    void showWorkingFolder();
    // Where a save of the record goes: the file of its name in the folder, another name when the
    // file holds another design and the user says so, nothing when the user cancels.
    std::optional<std::filesystem::path> saveTarget(const std::filesystem::path& folder,
                                                    const std::string& name, int unitKey);
    bool isCurrentFile(const std::filesystem::path& path) const;
    void takeKeyboardBack();
    void loadCurrentFile();
    void reactToUnitKey(int unitKey);
    void updateStep();
    // Runs the button's action once the current event is over.
    void queueButton(ButtonId id);
    bool factorPasses(Field field);
    // Whether the factor in the field was refused and is still what the record holds.
    bool factorRefused() const;
    void showFactorRefusal();
    std::filesystem::path workingFolder() const;
    // The user file of the working folder, opened anew when the folder has changed.
    Status useUserFileOf(const std::filesystem::path& folder);
    Result<std::string> firstDesigner();

    UnitSystem units_;
    const UnitVariant& variant_;
    Record record_;
    QString currentFile_;
    bool edited_ = false;
    bool opened_ = false;
    int recalculations_ = 0;

    bool factorRefused_ = false;

    std::optional<Record> startEntries_;
    std::shared_ptr<shell::UserFile> userFile_;
    Status userFileError_ = Status::ok();
    platform::ProgramLauncher* launcher_;
    std::map<Field, DesignField*> fields_;
    std::map<ButtonId, QPushButton*> buttons_;
    QLabel* unitLine_ = nullptr;
    QLabel* folderLine_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* statusLine_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    CheckTab* check_ = nullptr;
};

}  // namespace vx::windows
