// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Browse the User File": the designer profiles, listed in key order and edited in place.

#include <QDialog>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "shell/UserFile.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QShortcut;
class QTableWidget;
class QTabWidget;

namespace vx::windows {

// Opens the browse of the user file in the working folder (creating the file when missing)
// and returns when the window closes; the file is closed with it.
void VX1Browse(QWidget* parent);

class UserBrowse : public QDialog {
    Q_OBJECT

public:
    explicit UserBrowse(QWidget* parent = nullptr);
    ~UserBrowse() override;

    // The in-place entry field while a row is open for editing, else null: a child of the window
    // over the row's cell, named for the row.
    QLineEdit* editor() const { return editor_; }
    bool editing() const { return editor_ != nullptr; }

    // What the buttons, their keys and the right-click menu do.
    void insertRecord();
    void changeRecord();
    void deleteRecord();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    enum class Move { None, Next, Previous };
    struct Row {
        std::int64_t id = 0;
        QString user;        // without its padding
        QString sameNameAs;  // for a record left out of the key: the name that holds its place
    };

    void buildWindow();
    void reload(std::optional<std::int64_t> highlight, int fallbackRow = 0);
    void updateEnabled();
    void beginEdit(int row, bool isNew);
    // Stores the open row; false when it stays open (refused). Then moves as asked.
    bool storeRow(Move move);
    void abandonEdit();
    void finishEdit();
    void placeEditor();
    void announce(const QString& what);
    void announceCurrentRow();
    bool editKey(QKeyEvent* key);
    void fileError(const Status& error);
    void reportSameNames();

    std::shared_ptr<vx::shell::UserFile> file_;
    std::vector<Row> rows_;
    QTabWidget* tabs_ = nullptr;
    QTableWidget* list_ = nullptr;
    QPushButton* insert_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* change_ = nullptr;
    QPushButton* close_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* menuInsert_ = nullptr;
    QAction* menuChange_ = nullptr;
    QAction* menuDelete_ = nullptr;
    std::vector<QShortcut*> shortcuts_;

    // The open row.
    QLineEdit* editor_ = nullptr;
    int editRow_ = -1;
    bool editNew_ = false;
    QString editOriginal_;
    bool announcing_ = false;  // the highlighted row is still to be told
};

}  // namespace vx::windows
