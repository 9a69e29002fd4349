/*
  002_money.sql - amounts of money become numeric(18,2): the payments of
  purchases and sales, the totals of sales and the credit limit of cards
  were double precision. Firebird cannot change a column from a floating
  type to an exact one, so each column is renamed, a new one is added, the
  values are copied rounded to the cent, and the old column goes.
*/
alter table batch_payment alter column amount to amount_double;
alter table sales alter column totalcost to totalcost_double;
alter table sales alter column total to total_double;
alter table sales_miles alter column price to price_double;
alter table sales_miles alter column totalcost to totalcost_double;
alter table sales_miles alter column profit to profit_double;
alter table sales_payment alter column amount to amount_double;
alter table account_card alter column creditlimit to creditlimit_double;
alter table batch_payment add amount numeric(18,2);
alter table sales add totalcost numeric(18,2);
alter table sales add total numeric(18,2);
alter table sales_miles add price numeric(18,2);
alter table sales_miles add totalcost numeric(18,2);
alter table sales_miles add profit numeric(18,2);
alter table sales_payment add amount numeric(18,2);
alter table account_card add creditlimit numeric(18,2);
commit;

update batch_payment set amount = cast(amount_double as numeric(18,2));
update sales set totalcost = cast(totalcost_double as numeric(18,2));
update sales set total = cast(total_double as numeric(18,2));
update sales_miles set price = cast(price_double as numeric(18,2));
update sales_miles set totalcost = cast(totalcost_double as numeric(18,2));
update sales_miles set profit = cast(profit_double as numeric(18,2));
update sales_payment set amount = cast(amount_double as numeric(18,2));
update account_card set creditlimit = cast(creditlimit_double as numeric(18,2));
commit;

alter table batch_payment drop amount_double;
alter table sales drop totalcost_double;
alter table sales drop total_double;
alter table sales_miles drop price_double;
alter table sales_miles drop totalcost_double;
alter table sales_miles drop profit_double;
alter table sales_payment drop amount_double;
alter table account_card drop creditlimit_double;
alter table batch_payment alter column amount position 4;
alter table sales alter column totalcost position 6;
alter table sales alter column total position 7;
alter table sales_miles alter column price position 5;
alter table sales_miles alter column totalcost position 6;
alter table sales_miles alter column profit position 7;
alter table sales_payment alter column amount position 3;
alter table account_card alter column creditlimit position 6;
