#pragma once

#include "BaseVW.h"

class TBaseUseCase;

// A register screen over one repository's list: the list is opened and the view prepared on
// the first show; a save or a removal that worked refreshes it.
class TRegisterView : public TBaseView {
    Q_OBJECT
protected:
    TRegisterView(const QString& caption, const QString& formName, const QString& gridCaption,
                  QWidget* parent = nullptr);

    // the repository's list for the grid
    virtual TBaseData* OpenGrid() = 0;
    // id of the grid's current row
    QString CurrentId() const;
    // after a post that worked: refresh the list and go back to it
    void Saved();
    // after a removal use case ran: refresh the list, or show why it refused
    void Removed(bool removed, const TBaseUseCase& useCase);

    void showEvent(QShowEvent* event) override;

private:
    QString m_formName;
    QString m_gridCaption;
    bool m_shown = false;
};
