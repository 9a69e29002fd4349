#pragma once

#include "base/DateTime.h"

#include <QWidget>
#include <memory>

class QLabel;
class QToolButton;
class TBaseData;
class TDataGrid;
class TExpiringLotsRepo;

// The tab "Vencimentos" of the ledger of points: per membership what expires, as seen on a day,
// the open lots of the selected membership below, and "Baixar vencidos", which writes off the
// lots expired by that day. Rows already expired are red, rows expiring within 30 days yellow.
class TExpiringLotsPage : public QWidget {
    Q_OBJECT
public:
    explicit TExpiringLotsPage(QWidget* parent = nullptr);
    ~TExpiringLotsPage() override;

    // reads both grids again as seen on the day (today when not given)
    void Open(TDateTime day = TDateTime::today());
    TDateTime Day() const { return m_day; }
    // asks, writes the expired lots off, tells how many, and reads the grids again
    void writeOffBtnClick();

    QToolButton* backBtn;
    QToolButton* refreshBtn;
    QToolButton* writeOffBtn;
    QLabel* dayLabel;
    TDataGrid* gridMemberships;
    TDataGrid* gridLots;

signals:
    void backRequested();
    // a write-off changed the ledger
    void ledgerChanged();

private:
    void showLotsOfCurrent();

    TExpiringLotsRepo* repo;
    std::unique_ptr<TBaseData> lots;
    TDateTime m_day;
};
