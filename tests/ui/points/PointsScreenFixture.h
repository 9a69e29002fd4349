/*
 * Builds a test fixture for the points screens on top of the membership fixture. Each test starts
 * with João as a member of a bank club and of an airline club, with the two membership ids held in
 * `source` and `destination`. `purchase` posts a paid buy batch straight through the batch
 * repository, so the database already holds it before any screen opens.
 */
#pragma once

#include "../../registers/MembershipFixture.h"

#include "ScreenDriving.h"
#include "points/BatchModelHelper.h"
#include "points/BatchRepo.h"

// Builds a timestamp from a date and a whole hour, with the minutes always zero; for example,
// At(2024, 1, 10, 9) gives 10/01/2024 09:00.
inline TDateTime At(int year, int month, int day, int hour = 0) {
    return TDateTime::fromDateTime(QDate(year, month, day), QTime(hour, 0));
}

// João is a member of a bank programme (the source of transfers) and of an airline.
class PointsScreenTest : public MembershipTest {
protected:
    void SetUp() override {
        MembershipTest::SetUp();
        joao = NewAccount("João");
        origem = NewClub("Clube Origem", ctBank);
        destino = NewClub("Clube Destino", ctAirline);
        source = newMembership(joao, origem);
        destination = newMembership(joao, destino);
    }

    // a purchase posted into the membership, paid at once
    void purchase(const QString& membership, double quantity, TDateTime at, const char* paid) {
        auto batch = TBatchModelHelper::NewBuyBatch();
        batch->accountClubId = membership;
        batch->quantity = quantity;
        batch->createdAt = at;
        batch->historic = "Compra";
        // The batch is paid with a single installment that falls due at the purchase moment
        // itself, so nothing is left open for later dates.
        auto payment = std::make_unique<TBatchPaymentModel>();
        payment->amount = M(paid);
        payment->installments = 1;
        payment->planId = expense;
        payment->firstInstallment = at;
        batch->payments.push_back(std::move(payment));
        // Posting goes through the shared repository instance, which writes the batch and its
        // payment in one call.
        TSingleton<TBatchRepo>::GetInstance()->Post(*batch);
    }

    QString joao, origem, destino, source, destination;
};
