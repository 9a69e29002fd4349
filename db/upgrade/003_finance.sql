/*
  003_finance.sql - version 2 to 3: a payment marks the difference it books,
  so that its reversal deletes that forecast instead of reopening it.
*/

alter table financial_forecast add origincloseid varchar(36);
