/*
  060_grants.sql - rights of the routines that keep what only the database
  writes. The role of the office users reads the daily figures of the
  accounts and inventory_day; the procedures that follow the entries and the
  points ledger write them with these rights of their own, so no user can
  change a daily balance or the figures of a ledger day by hand.
*/

grant select, insert, update, delete on plan_balance_day to procedure plan_balance_refresh;
grant select, insert, update, delete on plan_balance_total to procedure plan_balance_refresh;

-- The figures of the points ledger per day: kept by the walk alone.
grant select, insert, update, delete on inventory_day to procedure inventory_walk;

-- The uses of the lots: kept by the walk's lot routines alone.
grant select, insert, update, delete on inventory_lot_use to procedure inventory_lots_give_back;
grant select, insert, update, delete on inventory_lot_use to procedure inventory_lot_use_of;
