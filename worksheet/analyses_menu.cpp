// SPDX-License-Identifier: BSD-3-Clause
// The worksheet's Analyses menu: every analysis beside the worksheet's own,
// each opening its form (built from its declaration) in a window of its own
// whose reports go to the same results window. With no other analysis the
// menu bar stays as it was.

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "analyses/registry.h"
#include "results/analysis_form.h"
#include "worksheet/worksheet_window.h"

namespace worksheet {

void WorksheetWindow::BuildAnalysesMenu() {
    QMenu* menu = nullptr;
    for (const analyses::Analysis* analysis : analyses::AllAnalyses()) {
        if (analysis->Name == analyses::kDefaultAnalysis)
            continue;
        if (menu == nullptr) {
            menu = menuBar_->addMenu(QStringLiteral("&Analyses"));
            menu->setObjectName(QStringLiteral("analysesMenu"));
        }
        QAction* action =
            menu->addAction(QString::fromStdString(analysis->Title) + QStringLiteral("..."));
        action->setObjectName(QString::fromStdString("analysis_" + analysis->Name));
        connect(action, &QAction::triggered, this, [this, analysis] { openAnalysis(*analysis); });
    }
}

void WorksheetWindow::openAnalysis(const analyses::Analysis& analysis) {
    results::AnalysisForm*& form = forms_[analysis.Name];
    if (form == nullptr)
        form = new results::AnalysisForm(analysis, results_, this);
    form->show();
    form->raise();
    form->activateWindow();
}

} // namespace worksheet
