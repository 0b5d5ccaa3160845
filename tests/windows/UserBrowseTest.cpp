// SPDX-License-Identifier: GPL-3.0-or-later
// The designer profile browse on a real user file in the test's working folder.
#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <memory>

#include "platform/widgets/Accessible.h"
#include "shell/ProgramState.h"
#include "shell/UserFile.h"
#include "support/Designers.h"
#include "support/GuiFixture.h"
#include "support/TestFiles.h"
#include "support/Widgets.h"
#include "windows/UserBrowse.h"

using vx::testing::named;
using vx::windows::Answer;
using vx::windows::UserBrowse;

namespace {

class UserBrowseTest : public vx::testing::GuiFixture {
protected:
    void TearDown() override {
        window_.reset();
        GuiFixture::TearDown();
    }

    // Profiles already in the file before the window opens.
    void storeFirst(std::initializer_list<const char*> names) { vx::testing::addDesigners(workDir(), names); }

    UserBrowse& open() {
        window_ = std::make_unique<UserBrowse>();
        window_->show();
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        return *window_;
    }

    void closeWindow() { window_.reset(); }

    // The window's widgets by their object names.
    QTableWidget* list() const { return named<QTableWidget>(window_.get(), QStringLiteral("users")); }
    QTabWidget* tabs() const { return named<QTabWidget>(window_.get(), QStringLiteral("pages")); }
    QPushButton* insertButton() const { return named<QPushButton>(window_.get(), QStringLiteral("insert")); }
    QPushButton* deleteButton() const { return named<QPushButton>(window_.get(), QStringLiteral("delete")); }
    QPushButton* changeButton() const { return named<QPushButton>(window_.get(), QStringLiteral("change")); }
    QPushButton* closeButton() const { return named<QPushButton>(window_.get(), QStringLiteral("close")); }
    QMenu* contextMenu() const { return named<QMenu>(window_.get(), QStringLiteral("userMenu")); }

    // For a table of cases: no window, no prompts, no user file.
    void startAfresh() {
        window_.reset();
        dialogs().clear();
        std::filesystem::remove(vx::shell::UserFile::pathIn(workDir()));
    }

    QStringList listed() const {
        QStringList out;
        for (int i = 0; i < list()->rowCount(); ++i) out << list()->item(i, 0)->text();
        return out;
    }

    std::vector<std::string> stored() const { return vx::testing::storedDesigners(workDir()); }

    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = window_->editing() ? static_cast<QWidget*>(window_->editor()) : list();
        QTest::keyClick(target, static_cast<Qt::Key>(k), modifiers);
    }

    // Types into the open row, replacing what it holds.
    void type(const QString& text) {
        ASSERT_TRUE(window_->editing());
        window_->editor()->selectAll();
        QTest::keyClick(window_->editor(), Qt::Key_Backspace);
        for (QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClicks(window_->editor(), QString(c));
            } else {
                // A letter the test keyboard has no key for, as an input method delivers it.
                QTest::sendKeyEvent(QTest::Click, window_->editor(), Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
            }
        }
    }

    void insertName(const QString& name) {
        QTest::mouseClick(insertButton(), Qt::LeftButton);
        type(name);
        key(Qt::Key_Return);
    }

    void highlight(const QString& name) {
        const int row = static_cast<int>(listed().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        list()->setCurrentCell(row, 0);
    }

private:
    std::unique_ptr<UserBrowse> window_;
};

TEST_F(UserBrowseTest, WindowAsDescribed) {
    auto& w = open();
    EXPECT_EQ(w.windowTitle(), "Browse the User File");
    ASSERT_EQ(tabs()->count(), 1);
    EXPECT_EQ(tabs()->tabText(0), "Enter your Name && Call");  // shown as "Enter your Name & Call"
    EXPECT_EQ(list()->columnCount(), 1);
    EXPECT_EQ(list()->horizontalHeaderItem(0)->text(), "User");
    EXPECT_EQ(list()->statusTip(), "Browsing Records");
    EXPECT_EQ(insertButton()->text(), "&Insert");
    EXPECT_EQ(deleteButton()->text(), "&Delete");
    EXPECT_EQ(changeButton()->text(), "&Change");
    EXPECT_EQ(closeButton()->text(), "Close");
    QStringList commands;
    for (QAction* a : contextMenu()->actions()) commands << a->text();
    EXPECT_EQ(commands, QStringList({"&Insert", "&Change", "&Delete"}));
}

TEST_F(UserBrowseTest, MissingFileIsCreatedEmptyAndOnlyInsertAndCloseAreEnabled) {
    const auto file = vx::shell::UserFile::pathIn(workDir());
    ASSERT_FALSE(std::filesystem::exists(file));
    auto& w = open();
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(vx::shell::UserFile::isOpen(workDir()));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(insertButton()->isEnabled());
    EXPECT_TRUE(closeButton()->isEnabled());
    EXPECT_FALSE(changeButton()->isEnabled());
    EXPECT_FALSE(deleteButton()->isEnabled());
    const auto menu = contextMenu()->actions();
    EXPECT_TRUE(menu[0]->isEnabled());
    EXPECT_FALSE(menu[1]->isEnabled());
    EXPECT_FALSE(menu[2]->isEnabled());

    insertName("Joe Miller W1JM");
    EXPECT_TRUE(changeButton()->isEnabled());
    EXPECT_TRUE(deleteButton()->isEnabled());

    QTest::mouseClick(closeButton(), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    closeWindow();  // the file is closed with its window
    EXPECT_FALSE(vx::shell::UserFile::isOpen(workDir()));
}

TEST_F(UserBrowseTest, FileThatCannotBeOpenedIsReportedAndNothingCanBeAdded) {
    // A folder where the user file should be: the file cannot be opened or created.
    std::filesystem::create_directory(vx::shell::UserFile::pathIn(workDir()));
    dialogs().answer(Answer::Ok);
    auto& w = open();
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts()[0].caption, "File Error");
    EXPECT_TRUE(dialogs().prompts()[0].text.contains("VX1"));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(insertButton()->isEnabled());
    EXPECT_FALSE(changeButton()->isEnabled());
    EXPECT_TRUE(closeButton()->isEnabled());
    key(Qt::Key_Insert);
    EXPECT_FALSE(w.editing());
}

TEST_F(UserBrowseTest, InsertedNamesAreStoredAndListedIgnoringCase) {
    auto& w = open();
    insertName("walter DL4WB");
    insertName("Anna HA5AK");
    insertName("bob W1BB");
    EXPECT_FALSE(w.editing());
    EXPECT_EQ(listed(), QStringList({"Anna HA5AK", "bob W1BB", "walter DL4WB"}));
    EXPECT_EQ(stored(), (std::vector<std::string>{"walter DL4WB", "Anna HA5AK", "bob W1BB"}));
    // The stored record is the highlighted one after the list is read again.
    EXPECT_EQ(list()->currentRow(), 1);
}

TEST_F(UserBrowseTest, NameDifferingOnlyInCaseIsRefusedAndTheRowStaysOpen) {
    storeFirst({"Joe Miller W1JM"});
    auto& w = open();
    dialogs().answer(Answer::Ok);
    insertName("JOE MILLER w1jm");
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts()[0].caption, "Duplicate Key Error");
    EXPECT_EQ(dialogs().prompts()[0].text,
              "The designer profiles already hold the name \"Joe Miller W1JM\" (names are compared without "
              "regard to letter case, to how their accents are typed and to invisible characters).");
    EXPECT_TRUE(w.editing());
    EXPECT_EQ(w.editor()->text(), "JOE MILLER w1jm");
    EXPECT_EQ(stored(), std::vector<std::string>{"Joe Miller W1JM"});
    key(Qt::Key_Escape);
    EXPECT_FALSE(w.editing());
    EXPECT_EQ(listed(), QStringList({"Joe Miller W1JM"}));
}

// Letter case in every script: "J\u00DCRGEN" and "J\u00FCrgen" are one name, and accented names sort
// beside their base letters.
TEST_F(UserBrowseTest, NamesAreOneNameInEveryScriptAndSortByTheirLetters) {
    storeFirst({"zoe Z1Z", "J\u00FCrgen DL1ABC", "adam A1A", "\u00C9mile F1EM",
                "\u03A3\u03BF\u03C6\u03AF\u03B1 SV1AA"});
    auto& w = open();
    EXPECT_EQ(listed(), QStringList({"adam A1A", "\u00C9mile F1EM", "J\u00FCrgen DL1ABC", "zoe Z1Z",
                                     "\u03A3\u03BF\u03C6\u03AF\u03B1 SV1AA"}));
    for (const char* other :
         {"J\u00DCRGEN dl1abc", "\u00E9MILE f1em", "\u03A3\u039F\u03A6\u038A\u0391 sv1aa"}) {
        SCOPED_TRACE(other);
        dialogs().clear();
        dialogs().answer(Answer::Ok);
        insertName(QString::fromUtf8(other));
        ASSERT_EQ(dialogs().prompts().size(), 1u);
        EXPECT_EQ(dialogs().prompts()[0].caption, "Duplicate Key Error");
        EXPECT_TRUE(w.editing());
        key(Qt::Key_Escape);
    }
    EXPECT_EQ(stored().size(), 5u);
}

// A file of the earlier schema may hold one name twice: both are kept and listed, the user is
// told, and the later one can be put right here.
TEST_F(UserBrowseTest, ProfilesThatHoldOneNameAreReportedAndCanBePutRight) {
    vx::testing::writeEarlierUserFile(workDir(), {"J\u00DCRGEN DL1ABC", "Anna", "J\u00FCrgen DL1ABC"});
    dialogs().answer(Answer::Ok);
    auto& w = open();
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts()[0].caption, "Duplicate Key Error");
    EXPECT_TRUE(dialogs().prompts()[0].text.contains(
        "\"J\u00FCrgen DL1ABC\" is the same name as \"J\u00DCRGEN DL1ABC\""))
        << dialogs().prompts()[0].text.toStdString();
    EXPECT_EQ(listed(), QStringList({"Anna", "J\u00DCRGEN DL1ABC", "J\u00FCrgen DL1ABC"}));
    EXPECT_TRUE(list()->item(2, 0)->font().italic());
    EXPECT_FALSE(list()->item(1, 0)->font().italic());
    EXPECT_TRUE(list()->item(2, 0)->toolTip().contains("not printed on the report"));
    highlight("J\u00FCrgen DL1ABC");
    QTest::mouseClick(changeButton(), Qt::LeftButton);
    type("J\u00FCrgen DL1XYZ");
    key(Qt::Key_Return);
    EXPECT_FALSE(w.editing());
    EXPECT_EQ(listed(), QStringList({"Anna", "J\u00DCRGEN DL1ABC", "J\u00FCrgen DL1XYZ"}));
    EXPECT_FALSE(list()->item(2, 0)->font().italic());
    closeWindow();
    dialogs().clear();
    open();  // nothing left to report
    EXPECT_TRUE(dialogs().prompts().empty());
}

// A line break or a tab would split a line of vx.csv: such a name is refused and the row stays open.
TEST_F(UserBrowseTest, NameWithControlCharactersIsRefusedAndTheRowStaysOpen) {
    auto& w = open();
    for (const char* name : {"Joe\nMiller", "Joe\tMiller"}) {
        SCOPED_TRACE(name);
        dialogs().clear();
        QTest::mouseClick(insertButton(), Qt::LeftButton);
        w.editor()->setText(QString::fromUtf8(name));  // as a paste would put it there
        dialogs().answer(Answer::Ok);
        key(Qt::Key_Return);
        ASSERT_EQ(dialogs().prompts().size(), 1u);
        EXPECT_EQ(dialogs().prompts()[0].caption, "VX Error Message");
        EXPECT_TRUE(dialogs().prompts()[0].text.contains("control characters"));
        EXPECT_TRUE(w.editing());
        key(Qt::Key_Escape);
    }
    EXPECT_TRUE(stored().empty());
}

// A damaged user file is reported when the browse opens and is not written.
TEST_F(UserBrowseTest, DamagedFileIsReportedAndNothingCanBeAdded) {
    storeFirst({"Anna"});
    const std::string damaged = vx::testing::damageUserFile(workDir());
    dialogs().answer(Answer::Ok);
    open();
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts()[0].caption, "File Error");
    EXPECT_TRUE(dialogs().prompts()[0].text.contains("damaged")) << dialogs().prompts()[0].text.toStdString();
    EXPECT_FALSE(insertButton()->isEnabled());
    closeWindow();
    EXPECT_EQ(vx::testing::slurp(vx::shell::UserFile::pathIn(workDir())), damaged);
}

TEST_F(UserBrowseTest, ChangingAnotherRecordToADuplicateIsRefused) {
    storeFirst({"Anna", "Bob"});
    auto& w = open();
    highlight("Bob");
    QTest::mouseClick(changeButton(), Qt::LeftButton);
    type("anna");
    dialogs().answer(Answer::Ok);
    key(Qt::Key_Return);
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts()[0].caption, "Duplicate Key Error");
    EXPECT_TRUE(w.editing());
    EXPECT_EQ(stored(), (std::vector<std::string>{"Anna", "Bob"}));
}

TEST_F(UserBrowseTest, NewRowStoredEmptyWritesNothing) {
    auto& w = open();
    QTest::mouseClick(insertButton(), Qt::LeftButton);
    ASSERT_TRUE(w.editing());
    EXPECT_EQ(list()->rowCount(), 1);
    key(Qt::Key_Return);
    EXPECT_FALSE(w.editing());
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(stored().empty());
}

TEST_F(UserBrowseTest, ChangeRewritesTheRecordAndTheListIsReadAgainInKeyOrder) {
    storeFirst({"Anna", "Bob", "Carl"});
    auto& w = open();
    highlight("Anna");
    QTest::mouseClick(changeButton(), Qt::LeftButton);
    ASSERT_TRUE(w.editing());
    EXPECT_EQ(w.editor()->text(), "Anna");
    type("Zoe");
    key(Qt::Key_Return);
    EXPECT_EQ(listed(), QStringList({"Bob", "Carl", "Zoe"}));
    EXPECT_EQ(stored(), (std::vector<std::string>{"Zoe", "Bob", "Carl"}));
    EXPECT_EQ(list()->currentRow(), 2);
}

TEST_F(UserBrowseTest, ChangingOnlyTheCaseOfOnesOwnNameIsStored) {
    storeFirst({"anna"});
    auto& w = open();
    QTest::mouseClick(changeButton(), Qt::LeftButton);
    type("Anna");
    key(Qt::Key_Return);
    EXPECT_FALSE(w.editing());
    EXPECT_EQ(stored(), std::vector<std::string>{"Anna"});
}

TEST_F(UserBrowseTest, RecordBufferHoldsTheStoredOrHighlightedName) {
    storeFirst({"Anna", "Bob"});
    open();
    highlight("Bob");
    EXPECT_EQ(vx::shell::programState().user, vx::shell::paddedUser("Bob"));
    QTest::mouseClick(insertButton(), Qt::LeftButton);
    type("Carl");
    key(Qt::Key_Return);
    EXPECT_EQ(vx::shell::programState().user, vx::shell::paddedUser("Carl"));
    EXPECT_EQ(vx::shell::programState().user.size(), 40u);
}

TEST_F(UserBrowseTest, NameErasedToBlankLeavesTheListButStaysInTheFile) {
    storeFirst({"Anna", "Bob"});
    auto& w = open();
    highlight("Anna");
    QTest::mouseClick(changeButton(), Qt::LeftButton);
    type("");
    key(Qt::Key_Return);
    EXPECT_FALSE(w.editing());
    EXPECT_EQ(listed(), QStringList({"Bob"}));
    EXPECT_EQ(stored(), (std::vector<std::string>{"", "Bob"}));
}

TEST_F(UserBrowseTest, DeleteAsksAndRemovesOnlyOnYes) {
    struct Case {
        Answer answer;
        QStringList after;
    };
    for (const Case& c : {Case{Answer::No, {"Anna", "Bob"}}, Case{Answer::Yes, {"Bob"}}}) {
        SCOPED_TRACE(c.answer == Answer::Yes ? "Yes" : "No");
        startAfresh();
        storeFirst({"Anna", "Bob"});
        open();
        highlight("Anna");
        dialogs().answer(c.answer);
        QTest::mouseClick(deleteButton(), Qt::LeftButton);
        ASSERT_EQ(dialogs().prompts().size(), 1u);
        EXPECT_EQ(dialogs().prompts()[0].text, "Are you sure you want to delete the highlighted record?");
        EXPECT_EQ(dialogs().prompts()[0].caption, "Confirm Delete");
        EXPECT_EQ(listed(), c.after);
        EXPECT_EQ(static_cast<qsizetype>(stored().size()), c.after.size());
    }
}

TEST_F(UserBrowseTest, KeysDoWhatTheButtonsDo) {
    storeFirst({"Anna"});
    auto& w = open();
    // Insert key: a new, empty row.
    key(Qt::Key_Insert);
    ASSERT_TRUE(w.editing());
    EXPECT_EQ(w.editor()->text(), "");
    key(Qt::Key_Escape);
    EXPECT_EQ(listed(), QStringList({"Anna"}));
    // Ctrl+Enter: the highlighted row opened with its name; the same on the keypad.
    for (int k : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        key(k, Qt::ControlModifier);
        ASSERT_TRUE(w.editing());
        EXPECT_EQ(w.editor()->text(), "Anna");
        key(Qt::Key_Escape);
    }
    // Delete key: the question, here answered No.
    dialogs().answer(Answer::No);
    key(Qt::Key_Delete);
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts()[0].caption, "Confirm Delete");
    EXPECT_EQ(listed(), QStringList({"Anna"}));
}

// What a screen reader meets while profiles are typed in: the open row's entry field, a text of
// the window named for its row (the bus sees no widget inside a list's cell), and after Enter or
// Delete what became of the row, on the list. (That the highlighted row is announced is seen on
// the accessibility bus itself, by the accessibility test.)
TEST_F(UserBrowseTest, TheEditorAndWhatWasStoredAreToldToAScreenReader) {
    storeFirst({"Anna", "Carl"});
    auto& w = open();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&w);

    // Ctrl+Enter: the field is a text of the window named for the row.
    highlight("Carl");
    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(w.editing());
    QAccessibleInterface* editor = QAccessible::queryAccessibleInterface(w.editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->role(), QAccessible::EditableText);
    EXPECT_EQ(editor->text(QAccessible::Name), "User, row 2: Carl");
    EXPECT_EQ(editor->parent()->object(), &w);
    EXPECT_GE(window->indexOfChild(editor), 0);
    EXPECT_TRUE(editor->state().focused);
    // Over the row's cell.
    const QRect cell = list()->visualItemRect(list()->item(1, 0));
    EXPECT_EQ(w.editor()->geometry().topLeft(), list()->viewport()->mapTo(&w, cell.topLeft()));
    type("Bob");
    ASSERT_NE(editor->textInterface(), nullptr);
    EXPECT_EQ(editor->textInterface()->text(0, editor->textInterface()->characterCount()), "Bob");
    key(Qt::Key_Return);
    EXPECT_FALSE(w.editing());
    EXPECT_EQ(list()->accessibleDescription(), "Stored: Bob");
    EXPECT_EQ(listed().at(list()->currentRow()), "Bob");

    // Insert: a new row, then the row stored in its place in the order.
    key(Qt::Key_Insert);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.editor())->text(QAccessible::Name), "User, new row");
    type("Aaron");
    key(Qt::Key_Return);
    EXPECT_EQ(list()->accessibleDescription(), "Stored: Aaron");
    EXPECT_EQ(listed().at(list()->currentRow()), "Aaron");

    // Delete: the row that takes the highlight.
    highlight("Anna");
    dialogs().answer(Answer::Yes);
    key(Qt::Key_Delete);
    EXPECT_EQ(listed(), QStringList({"Aaron", "Bob"}));
    EXPECT_EQ(list()->accessibleDescription(), "Deleted: Anna");
    EXPECT_EQ(listed().at(list()->currentRow()), "Bob");

    // The list is a table to a screen reader.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(list())->role(), QAccessible::Table);
}

// The buttons name their keys in their tips and tell them to a screen reader.
TEST_F(UserBrowseTest, ButtonsTellTheirKeys) {
    open();
    struct Case {
        QPushButton* button;
        const char* tip;
        const char* keys;
    };
    const Case cases[] = {
        {insertButton(), "Add a profile (Ins)", "Ins;Alt+I"},
        {deleteButton(), "Delete the highlighted profile (Del)", "Del;Alt+D"},
        {changeButton(), "Change the highlighted profile (Ctrl+Return)", "Ctrl+Return;Alt+C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        EXPECT_EQ(c.button->toolTip(), c.tip);
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(c.button);
        ASSERT_NE(told->actionInterface(), nullptr);
        EXPECT_EQ(told->actionInterface()
                      ->keyBindingsForAction(QAccessibleActionInterface::pressAction())
                      .join(';'),
                  c.keys);
    }
}

TEST_F(UserBrowseTest, WindowKeysDoNothingWhileARowIsOpen) {
    storeFirst({"Anna"});
    auto& w = open();
    QTest::mouseClick(changeButton(), Qt::LeftButton);
    ASSERT_TRUE(w.editing());
    EXPECT_FALSE(insertButton()->isEnabled());
    EXPECT_FALSE(deleteButton()->isEnabled());
    // Delete edits the text; it does not ask to delete the record.
    w.editor()->setCursorPosition(0);
    key(Qt::Key_Delete);
    EXPECT_EQ(w.editor()->text(), "nna");
    key(Qt::Key_Insert);
    EXPECT_TRUE(dialogs().prompts().empty());
    EXPECT_EQ(list()->rowCount(), 1);
}

TEST_F(UserBrowseTest, EscapeAbandonsTheEdit) {
    storeFirst({"Anna"});
    auto& w = open();
    QTest::mouseClick(changeButton(), Qt::LeftButton);
    type("Something else");
    key(Qt::Key_Escape);
    EXPECT_FALSE(w.editing());
    EXPECT_EQ(listed(), QStringList({"Anna"}));
    EXPECT_EQ(stored(), std::vector<std::string>{"Anna"});
    EXPECT_TRUE(w.isVisible());  // the first Escape ends the edit, not the window
}

TEST_F(UserBrowseTest, TabAsksWhetherToSaveAChangedRow) {
    struct Case {
        const char* name;
        bool changed;
        std::optional<Answer> answer;
        bool stillEditing;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"unchanged ends editing without asking", false, std::nullopt, false, {"Anna"}},
        {"Yes stores", true, Answer::Yes, false, {"Anne"}},
        {"No abandons", true, Answer::No, false, {"Anna"}},
        {"Cancel goes on editing", true, Answer::Cancel, true, {"Anna"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        storeFirst({"Anna"});
        auto& w = open();
        QTest::mouseClick(changeButton(), Qt::LeftButton);
        if (c.changed) type("Anne");
        if (c.answer) dialogs().answer(*c.answer);
        key(Qt::Key_Tab);
        if (c.answer) {
            ASSERT_EQ(dialogs().prompts().size(), 1u);
            EXPECT_EQ(dialogs().prompts()[0].text, "Do you want to save the changes to this record?");
            EXPECT_EQ(dialogs().prompts()[0].caption, "Save Record");
        } else {
            EXPECT_TRUE(dialogs().prompts().empty());
        }
        EXPECT_EQ(w.editing(), c.stillEditing);
        EXPECT_EQ(stored(), c.after);
    }
}

TEST_F(UserBrowseTest, ShiftTabDoesNothing) {
    storeFirst({"Anna"});
    auto& w = open();
    QTest::mouseClick(changeButton(), Qt::LeftButton);
    type("Anne");
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(w.editing());
    EXPECT_EQ(w.editor()->text(), "Anne");
    EXPECT_TRUE(w.editor()->hasFocus());
}

TEST_F(UserBrowseTest, UpAndDownStoreTheRowAndEditTheNeighbour) {
    storeFirst({"Anna", "Bob", "Carl"});
    auto& w = open();
    highlight("Anna");
    QTest::mouseClick(changeButton(), Qt::LeftButton);
    type("Anne");
    key(Qt::Key_Down);
    ASSERT_TRUE(w.editing());
    EXPECT_EQ(w.editor()->text(), "Bob");
    key(Qt::Key_Down);  // unchanged: nothing written, on to the next row
    ASSERT_TRUE(w.editing());
    EXPECT_EQ(w.editor()->text(), "Carl");
    key(Qt::Key_Up);
    ASSERT_TRUE(w.editing());
    EXPECT_EQ(w.editor()->text(), "Bob");
    key(Qt::Key_Escape);
    EXPECT_EQ(stored(), (std::vector<std::string>{"Anne", "Bob", "Carl"}));
    EXPECT_EQ(listed(), QStringList({"Anne", "Bob", "Carl"}));
}

TEST_F(UserBrowseTest, EntryFieldTakesFortyCharacters) {
    auto& w = open();
    QTest::mouseClick(insertButton(), Qt::LeftButton);
    QTest::keyClicks(w.editor(), QString(45, QLatin1Char('x')));
    EXPECT_EQ(w.editor()->text().size(), 40);
    key(Qt::Key_Return);
    EXPECT_EQ(stored(), std::vector<std::string>{std::string(40, 'x')});
}

TEST_F(UserBrowseTest, ClosingWithAChangedRowOffersToSaveIt) {
    storeFirst({"Anna"});
    auto& w = open();
    QTest::mouseClick(changeButton(), Qt::LeftButton);
    type("Anne");
    dialogs().answer(Answer::Cancel);
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.editing());
    dialogs().answer(Answer::Yes);
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(stored(), std::vector<std::string>{"Anne"});
}

}  // namespace
