/*
  010_pair_keys.sql - version 9 to 10: the rows one transfer between accounts,
  one card transfer or one invoice advance writes together share a pair key,
  so that they are removed together and never one alone. Existing rows keep
  no key: nothing safe tells which of them belong together.
*/

alter table financial add pairid varchar(36);
alter table financial_forecast add pairid varchar(36);

commit;

create index ix_financial_pairid on financial (pairid);
create index ix_forecast_pairid on financial_forecast (pairid);
