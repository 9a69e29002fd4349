#pragma once

#include "BaseVW.h"
#include "EditFields.h"
#include "data/BaseSingleton.h"

#include <memory>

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

// A plain register screen: the grid lists the repository's active rows, the edit page shows
// one TEntity through the controls of TEditFields, saving copies every such control back and
// posts the record whole, and removing runs the register's removal rule.
template <typename TEntity, typename TRepo, typename TRemoveUseCase>
class TRegisterScreen : public TRegisterView {
public:
    void LoadRecord(bool isNew) override {
        record = isNew ? std::make_unique<TEntity>() : repo->GetById(CurrentId());
        PrepareControls();
        ObjectToControls(record.get(), TEditFields::kTag);
    }
    void saveBtnClick() override {
        ControlsToObject(record.get(), TEditFields::kTag);
        if (repo->Post(*record))
            Saved();
    }
    void RemoveRecord() override {
        TRemoveUseCase remove;
        Removed(remove.Run(CurrentId()), remove);
    }

protected:
    TRegisterScreen(const QString& caption, const QString& formName, const QString& gridCaption,
                    QWidget* parent)
        : TRegisterView(caption, formName, gridCaption, parent),
          repo(TSingleton<TRepo>::GetInstance()), record(std::make_unique<TEntity>()) {}

    TBaseData* OpenGrid() override { return repo->GetDataSetActives(); }
    // fills the lists of the edit page before a record is shown
    virtual void PrepareControls() {}

    TRepo* repo;
    std::unique_ptr<TEntity> record;
};
