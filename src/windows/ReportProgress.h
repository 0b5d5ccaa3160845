// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report's "Process..." window: a bar, a text line, the percentage and "Cancel",
// while the records are processed in batches on a timer.

#include <QDialog>
#include <QTimer>
#include <cstddef>

#include "report/DesignReport.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace vx::windows {

class ReportProgress : public QDialog {
    Q_OBJECT

public:
    ReportProgress(QWidget* parent, report::DesignReport& report);

    // Records per timer tick and the tick's interval; the window stays responsive between ticks.
    void setBatch(std::size_t records, int intervalMs);

    // Shows the window and processes until every record is done or "Cancel" is pressed.
    // The caller's window takes no input meanwhile. True when the report ran to completion.
    bool run();
    bool cancelled() const { return cancelled_; }

public slots:
    void processBatch();
    void cancel();
    void reject() override;  // closing the window is "Cancel"

signals:
    void stopped();

private:
    void showProgress();
    void finish();

    report::DesignReport& report_;
    QProgressBar* bar_;
    QLabel* text_;
    QLabel* percent_;
    QPushButton* cancel_;
    QTimer timer_;
    std::size_t batch_ = 1;
    bool cancelled_ = false;
    bool running_ = false;
};

}  // namespace vx::windows
