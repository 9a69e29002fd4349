/*
  008_cash_flow_daily_figures.sql - the cash flow reads the entries from the
  daily figures the database keeps of them, one row per account and day,
  instead of every entry, and works out the period of each day in place.
  The function that did it goes. The months of the recurrences are counted
  without a function call per month.
*/
set term ^ ;

alter procedure financial_recurrence_months
returns (recurrenceid varchar(36), creditday date, direction smallint, amount numeric(18,2))
as
declare dayrecurrence smallint;
declare validitystarts varchar(10);
declare validityends varchar(10);
declare appliedmonth varchar(10);
declare first_month integer;
declare last_month integer;
declare applied integer;
declare k integer;
declare d integer;
declare month_start date;
declare next_start date;
begin
  for select r.id, r.direction, r.amount, r.dayrecurrence, r.validitystarts, r.validityends, r.appliedmonth
        from financial_recurrence r
       where r.isactive = 1
        into :recurrenceid, :direction, :amount, :dayrecurrence, :validitystarts, :validityends, :appliedmonth do
  begin
    first_month = month_index(validitystarts);
    last_month = month_index(validityends);
    applied = month_index(appliedmonth);
    if (applied is not null and applied + 1 > first_month) then
      first_month = applied + 1;
    if (first_month is not null and last_month is not null) then
    begin
      if (last_month - first_month > 600) then
        last_month = first_month + 600;
      -- as day_in_month(month_first_day(...)), month by month without a call
      d = maxvalue(coalesce(dayrecurrence, 1), 1);
      k = first_month;
      month_start = dateadd((k - 24000) month to date '2000-01-01');
      while (k <= last_month) do
      begin
        next_start = dateadd(1 month to month_start);
        creditday = dateadd((minvalue(d, datediff(day from month_start to next_start)) - 1)
                            day to month_start);
        suspend;
        month_start = next_start;
        k = k + 1;
      end
    end
  end
end^

alter procedure cash_flow (period_type smallint)
returns (
  daybalance      date,
  incoming        numeric(18,2),
  outcoming       numeric(18,2),
  balance         numeric(18,2),
  forecast_in     numeric(18,2),
  forecast_out    numeric(18,2),
  recurrence_in   numeric(18,2),
  recurrence_out  numeric(18,2))
as
begin
  balance = 0;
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
                from plan_balance pb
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
    suspend;
  end
end^

set term ; ^

drop function cash_flow_period;
