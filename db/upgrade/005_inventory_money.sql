/*
  005_inventory_money.sql - the total cost a user types for a manual movement
  of points is an amount of money: numeric(18,2) instead of double precision,
  moved the same way as in 002_money.sql, through money_of. Only the total
  changes, so the ledger triggers recompute nothing for it.
*/
alter table inventory alter column totalcost to totalcost_double;
alter table inventory add totalcost numeric(18,2) default 0;
commit;

update inventory set totalcost = money_of(totalcost_double);
commit;

alter table inventory drop totalcost_double;
alter table inventory alter column totalcost position 10;
