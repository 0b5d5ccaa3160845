// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace vx::windows {

namespace {
DialogScript* g_script = nullptr;

QString withLineBreaks(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return out;
}
}  // namespace

DialogScript::DialogScript() : previous_(g_script) {
    g_script = this;
}
DialogScript::~DialogScript() {
    g_script = previous_;
}
DialogScript* DialogScript::current() {
    return g_script;
}

QStringList DialogScript::messages() const {
    QStringList out;
    for (const auto& p : prompts_) {
        if (p.kind != Prompt::Kind::OpenFile && p.kind != Prompt::Kind::SaveFile) out << p.text;
    }
    return out;
}

QString userFileErrorCaption(StatusKind kind) {
    switch (kind) {
        case StatusKind::AlreadyExists:
            return kDuplicateKeyCaption;
        case StatusKind::Invalid:
            return kErrorCaption;
        default:
            return kFileErrorCaption;
    }
}

void showUserFileError(QWidget* parent, const Status& error) {
    showMessage(parent, QString::fromStdString(error.reason()), userFileErrorCaption(error.kind()));
}

void showMessage(QWidget* parent, const QString& text, const QString& caption) {
    if (auto* script = DialogScript::current()) {
        Prompt prompt{Prompt::Kind::Message, withLineBreaks(text), caption, {}, {}};
        script->prompts_.push_back(prompt);
        if (!script->answers_.empty() && script->answers_.front() == Answer::Ok) {
            script->answers_.pop_front();
        } else {
            script->unexpected_.push_back(prompt);
        }
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, caption, withLineBreaks(text), QMessageBox::Ok, parent);
    box.exec();
}

Answer askQuestion(QWidget* parent, const QString& text, const QString& caption, Buttons buttons) {
    if (auto* script = DialogScript::current()) {
        Prompt prompt{Prompt::Kind::Question, withLineBreaks(text), caption, {}, {}};
        script->prompts_.push_back(prompt);
        if (script->answers_.empty()) {
            script->unexpected_.push_back(prompt);
            return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
        }
        Answer a = script->answers_.front();
        script->answers_.pop_front();
        return a;
    }
    if (buttons == Buttons::ReplaceSaveAsCancel) {
        QMessageBox box(QMessageBox::Question, caption, withLineBreaks(text), QMessageBox::NoButton, parent);
        QPushButton* replace = box.addButton(QStringLiteral("&Replace"), QMessageBox::DestructiveRole);
        QPushButton* saveAs =
            box.addButton(QStringLiteral("&Save under another name\u2026"), QMessageBox::AcceptRole);
        QPushButton* cancel = box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(cancel);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == replace) return Answer::Replace;
        if (box.clickedButton() == saveAs) return Answer::SaveAs;
        return Answer::Cancel;
    }
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    if (buttons == Buttons::SaveCancel) set = QMessageBox::Save | QMessageBox::Cancel;
    if (buttons == Buttons::YesNo) set = QMessageBox::Yes | QMessageBox::No;
    if (buttons == Buttons::YesNoCancel) set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, caption, withLineBreaks(text), set, parent);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Save:
            return Answer::Save;
        default:
            return Answer::Cancel;
    }
}

std::optional<QString> DialogScript::takeFile(const Prompt& prompt) {
    prompts_.push_back(prompt);
    if (files_.empty()) {
        unexpected_.push_back(prompt);
        return std::nullopt;
    }
    auto file = files_.front();
    files_.pop_front();
    return file;
}

std::optional<QString> chooseFileToOpen(QWidget* parent, const QString& title, const QString& filterName,
                                        const QString& pattern, const QString& proposed,
                                        const OpenDialogExtras& extras) {
    if (auto* script = DialogScript::current())
        return script->takeFile({Prompt::Kind::OpenFile, proposed, title, extras.cancel, extras.places});
    QFileDialog dialog(parent, title, proposed, QStringLiteral("%1 (%2)").arg(filterName, pattern));
    // A desktop's own dialog may show neither another Cancel text nor extra places.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!extras.cancel.isEmpty()) dialog.setLabelText(QFileDialog::Reject, extras.cancel);
    QList<QUrl> places = dialog.sidebarUrls();
    for (const QString& folder : extras.places) {
        const QUrl url = QUrl::fromLocalFile(folder);
        if (QFileInfo(folder).isDir() && !places.contains(url)) places.append(url);
    }
    dialog.setSidebarUrls(places);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

std::optional<QString> chooseFileToSave(QWidget* parent, const QString& title, const QString& filterName,
                                        const QString& pattern, const QString& proposed,
                                        const QString& suffix) {
    if (auto* script = DialogScript::current())
        return script->takeFile({Prompt::Kind::SaveFile, proposed, title, {}, {}});
    QFileDialog dialog(parent, title, proposed, QStringLiteral("%1 (%2)").arg(filterName, pattern));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

}  // namespace vx::windows
