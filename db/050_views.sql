/*
  050_views.sql - views the program reads.

  invoice_card_vw: one row per invoice with its card and holder.
  - amount: the signed sum of the forecasts of the card due in the month of
    the invoice (outgoing add, incoming such as advances subtract), 0 when
    there are none. quantity: how many of them are purchases, that is not
    made by an invoice operation (invoicecardid empty).
  - status: the stored status, except that an open invoice of a month after
    the current invoice of the card reads 2 (future). The current invoice
    is the one a purchase made today falls into: it closes this month, or
    next month when today is past the closing day, and falls due in the
    month it closes when the due day comes after the closing day, else in
    the month after (this month for a card without valid closing and due
    days).
  - The month bounds of each invoice are computed inline rather than with
    month_first_day: the card list reads every invoice of every card, and a
    function call per row cost more than the sums themselves.

  cash_flow_daily, cash_flow_tendays, cash_flow_monthly: one row per period
  (see cash_flow in 030_procedures.sql), with today's date as today.
  daybalance is the first day of the period: the day itself, the 1st, 11th
  or 21st, or the 1st of the month.

  plan_balance: one row per account and day with entries, with the balance
  before and after the day, summed from the account's days in order. It
  works out every account; the program reads one account through
  plan_balance_of (030_procedures.sql).
*/

create view invoice_card_vw (
  id, accountcardid, accountid, accountname, name, year_, month_,
  closeday, dueday, status, amount, quantity)
as
select ic.id, ic.accountcardid, c.accountid, a.name, c.name, ic.year_, ic.month_,
       c.closeday, c.dueday,
       iif(ic.status = 0
           and ic.year_ * 12 + ic.month_ >
               extract(year from current_date) * 12 + extract(month from current_date)
               + iif(c.closeday between 1 and 31 and c.dueday between 1 and 31,
                     iif(extract(day from current_date) > c.closeday, 1, 0)
                     + iif(c.dueday > c.closeday, 0, 1), 0),
           2, ic.status),
       coalesce((select sum(iif(f.direction = 0, -f.amount, f.amount))
                   from financial_forecast f
                  where f.accountcardid = ic.accountcardid
                    and f.dueat >= ic.first_day and f.dueat < ic.next_first_day), 0),
       (select count(*) - count(f.invoicecardid)
          from financial_forecast f
         where f.accountcardid = ic.accountcardid
           and f.dueat >= ic.first_day and f.dueat < ic.next_first_day)
  from (select i.*,
               dateadd((i.year_ - 2000) * 12 + i.month_ - 1 month to timestamp '2000-01-01 00:00:00') first_day,
               dateadd((i.year_ - 2000) * 12 + i.month_ month to timestamp '2000-01-01 00:00:00') next_first_day
          from invoice_card i) ic
  inner join account_card c on c.id = ic.accountcardid
  left join account a on a.id = c.accountid;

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

create view plan_balance (
  id, planid, factday, previous_balance, incoming, outgoing, balance)
as
select d.id, d.planid, d.factday,
       sum(d.incoming - d.outgoing) over (partition by d.planid order by d.factday)
         - (d.incoming - d.outgoing),
       d.incoming, d.outgoing,
       sum(d.incoming - d.outgoing) over (partition by d.planid order by d.factday)
  from plan_balance_day d;
