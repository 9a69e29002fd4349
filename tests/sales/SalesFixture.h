#pragma once

#include "../registers/MembershipFixture.h"

#include "data/EnumTypes.h"
#include "points/InventoryRepo.h"

// A client, Carla Dias, and a membership holding 100 K bought for 2.000,00 (20,00 per 1K).
class SalesTest : public MembershipTest {
protected:
    void SetUp() override {
        MembershipTest::SetUp();
        exec("insert into client (id, seq, name, nickname, isactive) values "
             "('cl1', 1, 'Carla Dias', '', 1)");
        membership = newMembership(NewAccount("Ana"), NewClub("Aurora"));
        TInventoryModel stock;
        stock.accountClubId = membership;
        stock.createdAt = Day(2024, 1, 2);
        stock.quantity = 100;
        stock.totalCost = M("2000.00");
        stock.pointType = qint16(ptBonusProduct);
        TSingleton<TInventoryRepo>::GetInstance()->PostManual(stock);
    }
    // the membership's balance in K, all movements counted
    double stock() {
        return TSingleton<TInventoryRepo>::GetInstance()
            ->GetLastByDate(membership, Day(2030, 1, 1))
            ->totalQuantity;
    }

    QString membership;
};
