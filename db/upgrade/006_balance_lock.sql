/*
  006_balance_lock.sql - the lock rows that make the writers of one
  account's daily balances, or of one membership's ledger, take turns.
*/
create table balance_lock (
  ownerid   varchar(36) not null,
  lockedat  timestamp,
  constraint pk_balance_lock primary key (ownerid)
);
