/*
 * TRegisterView fills its grid from OpenGrid and prepares the view on its first show only, and
 * refreshes the grid after a save or a removal that succeeded.
 */
#include "RegisterVW.h"

#include "data/BaseUseCase.h"
#include "data/HelperUtils.h"

TRegisterView::TRegisterView(const QString& caption, const QString& formName,
                             const QString& gridCaption, QWidget* parent)
    : TBaseView(parent), m_formName(formName), m_gridCaption(gridCaption) {
    setWindowTitle(caption);
}

void TRegisterView::showEvent(QShowEvent* event) {
    TBaseView::showEvent(event);
    if (m_shown)
        return;
    // The flag is set before the work runs, so a load that fails is not tried again on later
    // shows.
    m_shown = true;
    TryRun([this] {
        SetGridDataSet(OpenGrid());
        InitView(m_formName, m_gridCaption, false);
    });
}

QString TRegisterView::CurrentId() const {
    return GridDataSet()->fstr(QStringLiteral("id"));
}

void TRegisterView::Saved() {
    GridDataSet()->Refresh();
    // The base class is named explicitly so that TRegisterScreen's saveBtnClick override, which
    // itself calls Saved, is not entered again.
    TBaseView::saveBtnClick();
}

void TRegisterView::Removed(bool removed, const TBaseUseCase& useCase) {
    if (removed)
        GridDataSet()->Refresh();
    else
        MsgError(useCase.lastError);
}
