/*
  019_painel_indexes.sql - version 18 to 19: the open forecasts up to a day and
  the sales finished in a month, each found without reading the whole table.
*/

create index ix_forecast_status_dueat on financial_forecast (status, dueat);
create index ix_sales_finishedat on sales (finishedat);
