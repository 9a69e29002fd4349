/*
  015_pass_count_at.sql - version 14 to 15: the passengers of a membership
  counted up to the end of any day (accountclub_pass_count_at), which
  ACCOUNTCLUB_PASS_COUNT gives for today.
*/

set term ^ ;

-- Passengers of the sales of one membership up to the end of day_ within its
-- club's period: since the 1st of January of day_'s year (restart type 2),
-- the 365 days before day_ (3), or ever (any other).
create function accountclub_pass_count_at (accountclubid varchar(36), day_ date)
returns integer
as
declare restarttype integer;
declare since timestamp = timestamp '1900-01-01 00:00:00';
declare passengers integer;
begin
  select c.restarttype
    from account_club ac
    inner join club c on c.id = ac.clubid
   where ac.id = :accountclubid
    into :restarttype;
  if (restarttype = 2) then
    since = month_first_day(extract(year from day_), 1);
  else if (restarttype = 3) then
    since = dateadd(-365 day to day_);

  select coalesce(sum(i.passagercount), 0)
    from inventory i
   where i.accountclubid = :accountclubid and i.isactive = 1 and i.pointtype = 6
     and i.createdat >= :since and i.createdat < dateadd(1 day to :day_)
    into :passengers;
  return passengers;
end^

create or alter procedure ACCOUNTCLUB_PASS_COUNT (accountclubid varchar(36))
returns (passagercount integer)
as
begin
  passagercount = accountclub_pass_count_at(:accountclubid, current_date);
  suspend;
end^

set term ; ^
