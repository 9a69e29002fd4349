/*
  060_grants.sql - rights of the routines that keep what only the database
  writes. The role of the office users reads the daily figures; the
  procedure that follows the entries writes them with these rights of its
  own, so no user can change a daily balance by hand.
*/

grant select, insert, update, delete on plan_balance_day to procedure plan_balance_refresh;
grant select, insert, update, delete on plan_balance_total to procedure plan_balance_refresh;
