#pragma once

#include "data/SelectModel.h"
#include "registers/ClubQuoteEtd.h"
#include "screens/RegisterVW.h"

#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class TClubQuoteRepo;
class TEditQx;

// The register of market quotes: what a thousand points of each club fetch on a day.
class TClubQuoteView : public TRegisterView {
    Q_OBJECT
public:
    explicit TClubQuoteView(QWidget* parent = nullptr);
    ~TClubQuoteView() override;

    void LoadRecord(bool isNew) override;
    // Refuses what the model refuses; asks before it replaces the club's quote of that day and
    // before it writes a price far from the club's previous quote.
    void saveBtnClick() override;
    void RemoveRecord() override;

    QComboBox* clubId;
    QLineEdit* quotedAt;
    TEditQx* price;

protected:
    TBaseData* OpenGrid() override;

private:
    // "Sim" to replacing the club's quote of that day, if it has one; existing is left empty
    // when it has none
    bool confirmReplacing(std::unique_ptr<TClubQuote>& existing);
    // "Sim" to a price more than 50% away from the club's latest quote before that day
    bool confirmFarFromPrevious();

    TClubQuoteRepo* repo;
    std::unique_ptr<TClubQuote> record;
    std::vector<std::unique_ptr<TSelectModel>> clubs;
};
