/*
 * Declares a register screen whose record is an account's membership in a club, plus a second
 * panel (abaAssinatura) with a grid of that membership's plan records and a form for one of them.
 * The membership side overrides the base register's LoadRecord, RemoveRecord and saveBtnClick. The
 * plan side mirrors them with its own add, save, undo and remove handlers, plus change and exit
 * handlers for point type, quantity and start date. The view owns the loaded membership, the
 * loaded plan record and the option lists behind its combo boxes through unique_ptr members, while
 * the two repositories and dataSetSign are plain pointers.
 */
#pragma once

#include "cards/AccountCardModel.h"
#include "data/SelectModel.h"
#include "finance/PlanTypeModel.h"
#include "registers/AcClubSignaturePointModel.h"
#include "registers/AccountClubEtd.h"
#include "screens/RegisterVW.h"

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class TAccountClubRepo;
class TAcClubSignatureRepo;
class TDataGrid;
class TEditQx;

// Memberships: which account belongs to which club since when, and on a page of their own
// the plans of a membership, a subscription optionally booking its fee every month.
class TAccountClubView : public TRegisterView {
    Q_OBJECT
public:
    explicit TAccountClubView(QWidget* parent = nullptr);
    ~TAccountClubView() override;

    void LoadRecord(bool isNew) override;
    void RemoveRecord() override;
    void saveBtnClick() override;

    void signaturesBtnClick();
    void undoViewSignBtnClick();
    // isNew plays the role it has in LoadRecord, so one handler serves both starting a blank plan
    // record and opening the selected one.
    void addSignBtnClick(bool isNew);
    void removeSignBtnClick();
    void saveSignBtnClick();
    void undoSignBtnClick();
    void sign_pointtypeChange();
    void sign_quantityChange();
    void sign_startsatExit();

    // These hand out the records owned by currentClub and currentSign without transferring
    // ownership.
    TAccountClub* CurrentClub() const { return currentClub.get(); }
    TAcClubSignaturePointModel* CurrentSign() const { return currentSign.get(); }
    TBaseData* DataSetSign() const { return dataSetSign; }

    QComboBox* accountid;
    QComboBox* clubid;
    QLineEdit* signedat;
    QToolButton* signaturesBtn;

    QWidget* abaAssinatura;
    QToolButton* addSignBtn;
    QToolButton* updateSignBtn;
    QToolButton* removeSignBtn;
    QToolButton* undoViewSignBtn;
    TDataGrid* gridSign;
    QScrollArea* scrollSign;
    QComboBox* sign_pointtype;
    TEditQx* sign_quantity;
    QPushButton* SpeedButton2; // +1K
    QPushButton* SpeedButton1; // +10K
    TEditQx* sign_cost;
    QLineEdit* sign_startsat;
    QLineEdit* sign_endsat;
    TEditQx* sign_daypoint;
    QLineEdit* sign_interval;
    QLineEdit* sign_historic;
    QComboBox* sign_accountCardId;
    QCheckBox* sign_vinculateRecurrence;
    QComboBox* sign_planid;
    QPlainTextEdit* sign_recurrenceInfo;
    TEditQx* sign_dayRecurrence;
    QLabel* label_dayRecurrence;
    QPushButton* saveSignBtn;
    QPushButton* undoSignBtn;

protected:
    TBaseData* OpenGrid() override;

private:
    void buildPlanPage();
    void LoadSignature(bool isNew);
    void setToolbarEnabled(bool enabled);

    TAccountClubRepo* repo;
    TAcClubSignatureRepo* signRepo;
    // Stays null until the plan grid gets its data; the view keeps it as a raw pointer beside the
    // owned records.
    TBaseData* dataSetSign = nullptr;
    std::unique_ptr<TAccountClub> currentClub;
    std::unique_ptr<TAcClubSignaturePointModel> currentSign;
    // Each vector owns the objects behind the entries of one combo box, so it must outlive the
    // items that refer to them.
    std::vector<std::unique_ptr<TSelectModel>> accounts;
    std::vector<std::unique_ptr<TSelectModel>> clubs;
    std::vector<std::unique_ptr<TPlanTypeModel>> plans;
    std::vector<std::unique_ptr<TAccountCardModel>> cards;
    bool m_loading = false; // the plan panel is being filled: no handler rewrites it
};
