/*
  009_balance_writers.sql - plan_balance is written by its procedure
  alone: the procedure gets the rights to write it, and the role of the
  office users keeps only the reading (the rights of the role follow every
  step).
*/
grant select, insert, update, delete on plan_balance to procedure plan_balance_refresh;
