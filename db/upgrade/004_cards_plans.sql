/*
  004_cards_plans.sql - version 3 to 4: descriptions composed from other
  texts get room (1000 characters), the price of a plan becomes an exact
  amount (through money_of), the recurrence list reads its days through
  recurrence_day, and the current invoice of a card follows the order of
  its closing and due days (the invoice view also computes its month bounds
  inline).
*/
alter table financial_forecast alter column historic type varchar(1000);
alter table financial alter column historic type varchar(1000);
alter table financial_recurrence alter column historic type varchar(1000);
alter table inventory alter column historic type varchar(1000);
alter table aclub_signature_point alter column cost to cost_double;
alter table aclub_signature_point add cost numeric(18,2);
commit;

update aclub_signature_point set cost = money_of(cost_double);
commit;

alter table aclub_signature_point drop cost_double;
alter table aclub_signature_point alter column cost position 5;

set term ^ ;

create function recurrence_day (txt varchar(10), d integer, months_after integer)
returns timestamp
as
declare mi integer;
begin
  mi = month_index(txt);
  if (mi is null) then
    return null;
  mi = mi + coalesce(months_after, 0);
  return cast(day_in_month(month_first_day(mi / 12, mod(mi, 12) + 1), d) as timestamp);
end^

set term ; ^

alter view invoice_card_vw (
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
