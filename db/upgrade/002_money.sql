/*
  002_money.sql - amounts of money become numeric(18,2): the payments of
  purchases and sales, the totals of sales and the credit limit of cards
  were double precision. Firebird cannot change a column from a floating
  type to an exact one, so each column is renamed, a new one is added, the
  values are copied through money_of (the decimal a double stands for,
  rounded half to even at the cent, as the program rounds), and the old
  column goes. money_of stays for the later steps that move amounts.
*/
set term ^ ;

-- An amount kept in a double as the exact amount it stands for: the decimal
-- text of the double, rounded half to even at the cent.
create function money_of (x double precision) returns numeric(18,2)
as
declare d numeric(18,6);
declare c bigint;
declare r numeric(18,6);
begin
  if (x is null) then
    return null;
  if (abs(x) < 0.005) then
    return 0;
  if (abs(x) >= 9e12) then
    return cast(x as numeric(18,2));
  d = abs(cast(cast(x as varchar(40)) as numeric(18,6)));
  c = floor(d * 100);
  r = d * 100 - c;
  if (r > 0.5 or (r = 0.5 and mod(c, 2) = 1)) then
    c = c + 1;
  return sign(x) * c / 100.00;
end^

set term ; ^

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

update batch_payment set amount = money_of(amount_double);
update sales set totalcost = money_of(totalcost_double);
update sales set total = money_of(total_double);
update sales_miles set price = money_of(price_double);
update sales_miles set totalcost = money_of(totalcost_double);
update sales_miles set profit = money_of(profit_double);
update sales_payment set amount = money_of(amount_double);
update account_card set creditlimit = money_of(creditlimit_double);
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
