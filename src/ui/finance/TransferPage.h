#pragma once

#include "FinanceCombos.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TAccountCardModel;
class TAccountCardRepo;
class TEditQx;

// The transfer page `abaTransfer` of the finance screen: money moved between two
// bank or cash accounts, or brought into one through a credit card.
class TTransferPage : public QWidget {
    Q_OBJECT
public:
    TTransferPage(TAccountCardRepo* cards, QWidget* parent = nullptr);
    ~TTransferPage() override;

    // Opens the page on a new PIX of today, nothing chosen: asks to be shown, then gives the
    // event day the focus.
    void Open();

    void transfTypeChange();
    void proposeHistoric();
    void confirmTransferBtnClick();
    void undoTransferBtnClick();

    QLineEdit* transf_eventDay;
    QComboBox* transf_type_;
    TEditQx* transf_amount;
    QComboBox* transf_accountCardId;
    QComboBox* transf_SourceId;
    QLabel* lbtransf_SourceId;
    QComboBox* transf_DestinyId;
    QLineEdit* transf_historic;
    QPushButton* undoTransferBtn;
    QPushButton* confirmTransferBtn;

signals:
    // the page is ready to be shown under the caption
    void showRequested(const QString& caption);
    // the transfer was written
    void done();
    // "Voltar"
    void closed();

private:
    TAccountCardRepo* m_cards;
    TComboItems transfCards, transfSources, transfDestinies;
    std::unique_ptr<TAccountCardModel> transferCard;
};
