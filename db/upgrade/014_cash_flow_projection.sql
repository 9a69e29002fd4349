/*
  014_cash_flow_projection.sql - version 13 to 14: the cash flow takes the
  day that counts as today and gains forecast_balance, the balance expected
  from the open forecasts and the recurrences still expected; its three views
  pass today's date and show it.
*/

drop view cash_flow_daily;
drop view cash_flow_tendays;
drop view cash_flow_monthly;

commit;

drop procedure cash_flow;

commit;

set term ^ ;

create procedure cash_flow (period_type smallint, today date)
returns (
  daybalance        date,
  incoming          numeric(18,2),
  outcoming         numeric(18,2),
  balance           numeric(18,2),
  forecast_in       numeric(18,2),
  forecast_out      numeric(18,2),
  recurrence_in     numeric(18,2),
  recurrence_out    numeric(18,2),
  forecast_balance  numeric(18,2))
as
declare expected numeric(18,2) = 0;
declare today_period date;
declare today_dd integer;
begin
  balance = 0;
  today_dd = extract(day from today);
  today_period = dateadd((case :period_type
                            when 0 then 1
                            when 1 then iif(today_dd <= 10, 1, iif(today_dd <= 20, 11, 21))
                            else today_dd
                          end - today_dd) day to today);
  for select dateadd((case :period_type
                         when 0 then 1
                         when 1 then iif(x.dd <= 10, 1, iif(x.dd <= 20, 11, 21))
                         else x.dd
                       end - x.dd) day to x.d) p,
             sum(x.i), sum(x.o), sum(x.fi), sum(x.fo), sum(x.ri), sum(x.ro)
        from (
          select u.*, extract(day from u.d) dd
            from (
              select pb.factday d, sum(pb.incoming) i, sum(pb.outgoing) o,
                     0 fi, 0 fo, 0 ri, 0 ro
                from plan_balance_day pb
               group by 1
              union all
              select cast(ff.dueat as date),
                     0, 0,
                     sum(iif(ff.direction = 0, ff.amount, 0)),
                     sum(iif(ff.direction = 0, 0, ff.amount)),
                     0, 0
                from financial_forecast ff
               where ff.status = 0 and ff.dueat is not null
               group by 1
              union all
              select r.creditday,
                     0, 0, 0, 0,
                     sum(iif(r.direction = 0, r.amount, 0)),
                     sum(iif(r.direction = 0, 0, r.amount))
                from financial_recurrence_months r
               group by 1
            ) u
        ) x
       group by 1
       order by 1
        into :daybalance, :incoming, :outcoming, :forecast_in, :forecast_out,
             :recurrence_in, :recurrence_out do
  begin
    incoming = coalesce(incoming, 0);
    outcoming = coalesce(outcoming, 0);
    forecast_in = coalesce(forecast_in, 0);
    forecast_out = coalesce(forecast_out, 0);
    recurrence_in = coalesce(recurrence_in, 0);
    recurrence_out = coalesce(recurrence_out, 0);
    balance = balance + incoming - outcoming;
    expected = expected + forecast_in - forecast_out + recurrence_in - recurrence_out;
    forecast_balance = iif(daybalance < today_period, balance, balance + expected);
    suspend;
  end
end^

set term ; ^

commit;

create view cash_flow_daily (
  daybalance, incoming, outcoming, balance,
  forecast_in, forecast_out, recurrence_in, recurrence_out, forecast_balance)
as
select daybalance, incoming, outcoming, balance,
       forecast_in, forecast_out, recurrence_in, recurrence_out, forecast_balance
  from cash_flow(2, current_date);

create view cash_flow_tendays (
  daybalance, incoming, outcoming, balance,
  forecast_in, forecast_out, recurrence_in, recurrence_out, forecast_balance)
as
select daybalance, incoming, outcoming, balance,
       forecast_in, forecast_out, recurrence_in, recurrence_out, forecast_balance
  from cash_flow(1, current_date);

create view cash_flow_monthly (
  daybalance, incoming, outcoming, balance,
  forecast_in, forecast_out, recurrence_in, recurrence_out, forecast_balance)
as
select daybalance, incoming, outcoming, balance,
       forecast_in, forecast_out, recurrence_in, recurrence_out, forecast_balance
  from cash_flow(0, current_date);
