// SPDX-License-Identifier: BSD-3-Clause
// The worksheet's Options menu: "Bayesian estimates" (off by default) and the
// prior of the Bayesian difference test, both remembered between runs in the
// program's settings. The description box above the input gives up the menu
// bar's height, so that the window and every other control keep their places.
// The bar is measured once it holds its menus: an empty bar has no height, and
// a bar placed at that height shows nothing of the menus added to it later.

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSettings>

#include "worksheet/worksheet_window.h"

namespace worksheet {

namespace {

// The two keys and the two prior names are what the settings store holds, so changing one loses
// the choice a user saved earlier. The prior names also go out through OptionTexts as option
// values.
const char* const kBayesKey = "options/bayesianEstimates";
const char* const kPriorKey = "options/bayesPrior";
const char* const kStandardPriorName = "standard";
const char* const kCalibratedPriorName = "calibrated";

// Where the description box ends, as before the menu bar.
constexpr int kDescriptionBottom = 101;

} // namespace

void WorksheetWindow::BuildOptionsMenu() {
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("menuBar"));
    // In the window on every platform, where the user looks for it (a global
    // menu bar elsewhere on the screen would leave the gap above the
    // description empty).
    menuBar_->setNativeMenuBar(false);

    QMenu* options = menuBar_->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("optionsMenu"));
    bayesAction_ = options->addAction(QStringLiteral("&Bayesian estimates"));
    bayesAction_->setObjectName(QStringLiteral("bayesAction"));
    bayesAction_->setCheckable(true);

    QMenu* prior = options->addMenu(QStringLiteral("&Prior"));
    prior->setObjectName(QStringLiteral("priorMenu"));
    auto* priors = new QActionGroup(prior);
    priors->setExclusive(true);
    calibratedPriorAction_ = prior->addAction(QStringLiteral("&Calibrated prior"));
    calibratedPriorAction_->setObjectName(QStringLiteral("calibratedPriorAction"));
    standardPriorAction_ = prior->addAction(QStringLiteral("&Standard prior"));
    standardPriorAction_->setObjectName(QStringLiteral("standardPriorAction"));
    for (QAction* action : {calibratedPriorAction_, standardPriorAction_}) {
        action->setCheckable(true);
        priors->addAction(action);
    }

    const QSettings settings;
    bayesAction_->setChecked(settings.value(QLatin1String(kBayesKey), false).toBool());
    const bool standard =
        settings.value(QLatin1String(kPriorKey)).toString() == QLatin1String(kStandardPriorName);
    (standard ? standardPriorAction_ : calibratedPriorAction_)->setChecked(true);

    connect(bayesAction_, &QAction::toggled, this, [this] { SaveOptions(); });
    connect(priors, &QActionGroup::triggered, this, [this] { SaveOptions(); });
}

void WorksheetWindow::PlaceMenuBar() {
    // The height of the bar as it lays out its menus across the window (a
    // style may wrap them, or draw taller titles); the description starts
    // below it and still ends where it did.
    const int menuHeight = menuBar_->heightForWidth(width());
    menuBar_->setGeometry(0, 0, width(), menuHeight);
    menuBar_->raise();
    const QRect old = description_->geometry();
    description_->setGeometry(old.x(), menuHeight + 3, old.width(),
                              kDescriptionBottom - menuHeight - 3);
}

void WorksheetWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Another style or font draws the bar at another height.
    if (menuBar_ != nullptr &&
        (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange))
        PlaceMenuBar();
}

// Writes both options whichever of them changed.
void WorksheetWindow::SaveOptions() const {
    QSettings settings;
    settings.setValue(QLatin1String(kBayesKey), bayesAction_->isChecked());
    settings.setValue(QLatin1String(kPriorKey),
                      QLatin1String(standardPriorAction_->isChecked() ? kStandardPriorName
                                                                      : kCalibratedPriorName));
}

std::map<std::string, std::string> WorksheetWindow::OptionTexts() const {
    std::map<std::string, std::string> texts = {
        {"bayes", bayesAction_->isChecked() ? "on" : "off"},
        {"prior", standardPriorAction_->isChecked() ? kStandardPriorName : kCalibratedPriorName}};
    // At 0 the entry is left out rather than sent as "0", so the analysis falls back to its own
    // number.
    if (bayesIterations_ > 0)
        texts["iterations"] = std::to_string(bayesIterations_);
    return texts;
}

} // namespace worksheet
