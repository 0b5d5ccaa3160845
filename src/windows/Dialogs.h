// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every modal prompt of the program goes through here, so that a test can answer it.

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "base/Status.h"

class QWidget;

namespace vx::windows {

enum class Answer { Ok, Yes, No, Save, Cancel, Replace, SaveAs };
// ReplaceSaveAsCancel: "Replace", "Save under another name…" and "Cancel" (the default).
enum class Buttons { Ok, SaveCancel, YesNo, YesNoCancel, ReplaceSaveAsCancel };

// One caption for each kind of error: the program's own messages, a file or record error of the
// user file (as the error manager shows it), and a name that the key already holds.
inline const QString kErrorCaption = QStringLiteral("VX Error Message");
inline const QString kFileErrorCaption = QStringLiteral("File Error");
inline const QString kDuplicateKeyCaption = QStringLiteral("Duplicate Key Error");
// The caption of an error of the user file: a duplicate name, a name the program refuses, or a
// file error.
QString userFileErrorCaption(StatusKind kind);
// Shows an error of the user file with its reason under that caption.
void showUserFileError(QWidget* parent, const Status& error);

struct Prompt {
    enum class Kind { Message, Question, OpenFile, SaveFile } kind;
    QString text;        // message text with '|' already turned into line breaks; a file dialog's proposal
    QString caption;     // window title
    QString cancel;      // an open dialog's Cancel button, when it reads otherwise
    QStringList places;  // folders an open dialog offers beside the usual ones
};

// What an open dialog offers beyond the title, the filter and the proposal.
struct OpenDialogExtras {
    QString cancel;      // the Cancel button's text; empty: "Cancel"
    QStringList places;  // folders for the dialog's side bar (those that exist are shown)
};

// Message box with one OK button and no icon; a '|' in the text starts a new line.
void showMessage(QWidget* parent, const QString& text, const QString& caption);
// The same with the given buttons; returns the button pressed (Cancel when closed).
Answer askQuestion(QWidget* parent, const QString& text, const QString& caption, Buttons buttons);
// The open-file dialog (the toolkit's own, so that the extras show on every desktop); the chosen
// file's full path, or nullopt when cancelled. Only an existing file can be chosen.
std::optional<QString> chooseFileToOpen(QWidget* parent, const QString& title, const QString& filterName,
                                        const QString& pattern, const QString& proposed,
                                        const OpenDialogExtras& extras = {});
// The system's save-file dialog, which asks before a file is replaced; the chosen full path, or
// nullopt when cancelled. A name typed without an extension gets `suffix`, when one is given. A
// script answers it as it answers the open dialog.
std::optional<QString> chooseFileToSave(QWidget* parent, const QString& title, const QString& filterName,
                                        const QString& pattern, const QString& proposed,
                                        const QString& suffix = {});

// Test seam: while a script is installed, no dialog is shown. Each prompt is recorded and
// takes the next scripted answer; a prompt with no answer left is recorded as unexpected
// and answered Cancel (or OK for a message box).
class DialogScript {
public:
    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    void answer(Answer a) { answers_.push_back(a); }
    void chooseFile(const QString& path) { files_.push_back(path); }
    void cancelFile() { files_.push_back(std::nullopt); }

    const std::vector<Prompt>& prompts() const { return prompts_; }
    const std::vector<Prompt>& unexpected() const { return unexpected_; }
    QStringList messages() const;  // texts of the message boxes shown, in order
    void clear() {
        prompts_.clear();
        unexpected_.clear();
    }

    static DialogScript* current();

private:
    friend void showMessage(QWidget*, const QString&, const QString&);
    friend Answer askQuestion(QWidget*, const QString&, const QString&, Buttons);
    friend std::optional<QString> chooseFileToOpen(QWidget*, const QString&, const QString&, const QString&,
                                                   const QString&, const OpenDialogExtras&);
    friend std::optional<QString> chooseFileToSave(QWidget*, const QString&, const QString&, const QString&,
                                                   const QString&, const QString&);
    std::optional<QString> takeFile(const Prompt& prompt);
    std::deque<Answer> answers_;
    std::deque<std::optional<QString>> files_;
    std::vector<Prompt> prompts_;
    std::vector<Prompt> unexpected_;
    DialogScript* previous_ = nullptr;
};

}  // namespace vx::windows
