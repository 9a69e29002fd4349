#pragma once

#include "cards/AccountCardModel.h"
#include "finance/PlanTypeModel.h"
#include "points/BatchModel.h"
#include "registers/AccountClubModel.h"

#include <QLocale>
#include <QWidget>
#include <initializer_list>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TAccountCardRepo;
class TAccountClubRepo;
class TBatchRepo;
class TEditQx;
class TInventoryRepo;
class TPlanTypeRepo;
struct TInventoryCostModel;

// What the entry of a batch reads and writes.
struct TBatchRepos {
    TBatchRepo* batches;
    TInventoryRepo* inventory;
    TAccountCardRepo* cards;
    TPlanTypeRepo* plans;
    TAccountClubRepo* memberships;
};

// A panel of the batch screen's edit page that enters one new batch, a purchase or a transfer,
// with its payments; its bound controls carry the panel's prefix. Figures and history are
// worked out while the user types.
class TBatchEntryPanel : public QWidget {
    Q_OBJECT
public:
    ~TBatchEntryPanel() override;

    // Opens the panel on a new batch of today: its figures unknown, its lists refilled.
    virtual void Open() = 0;
    // Posts the batch; a refusal is raised naming the control it is about.
    void Save();

signals:
    // the panel's own Save was clicked
    void saveRequested();
    // the batch was posted
    void done();

protected:
    TBatchEntryPanel(const TBatchRepos& repos, const QString& prefix, QWidget* parent);

    // the cards, the expense plans that are no bank or cash, and the memberships
    void fillLists(QComboBox* card, QComboBox* plan, QComboBox* membership);
    // a payment read from payment fields; refuses a missing card or plan
    std::unique_ptr<TBatchPaymentModel> readPayment(QComboBox* card, TEditQx* amount,
                                                    QComboBox* plan, QLineEdit* installments,
                                                    QLineEdit* operationDate);
    // the panel's controls and payments copied into currentBatch, with the last movements of
    // destination and source at its date
    void readBatch();
    // the costs of currentBatch; false when they cannot be worked out
    bool calculate(TInventoryCostModel& cost);
    // asked once currentBatch is read, before it is posted: false leaves it unwritten
    virtual bool confirmPost() { return true; }
    const TAccountClubModel* chosen(const QComboBox* combo) const;

    // What both panels show: a figure that cannot be worked out (a divisor of zero) shows
    // kUnknown, never "inf" or "nan".
    static const QString kUnknown;
    static QString Number(double value, int decimals);
    static QString Points(double value);
    static QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption);
    static QLabel* NewFigure(QWidget* parent, const char* name);
    // an edit with the buttons that add to it beside it
    static QWidget* WithButtons(QWidget* parent, QWidget* edit,
                                std::initializer_list<QWidget*> buttons);
    // +10K, +100K: points in K added to a quantity field
    static void AddThousands(TEditQx* edit, double thousands);
    // The user's numbers without thousands groups, as the batch's lines and histories write
    // them.
    static QLocale WithoutGroups();
    // A payment's line in a payment list: the amount without decimals in ten places, and the
    // card's name in 32 places.
    static QString PaymentAmount(const TBatchPaymentModel& payment);
    static QString CardName(const QComboBox* card);

    TBatchRepos m_repos;
    std::unique_ptr<TBatchModel> currentBatch;
    std::vector<std::unique_ptr<TBatchPaymentModel>> payments;
    // what the lists hold
    std::vector<std::unique_ptr<TAccountClubModel>> memberships;
    std::vector<std::unique_ptr<TAccountCardModel>> cards;
    std::vector<std::unique_ptr<TPlanTypeModel>> plans;

private:
    QString m_prefix;
};
