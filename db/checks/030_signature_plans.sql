/*
  Scheduled credits of signature plans and their link to registered
  movements. Prints one FAIL line per case that does not hold.
  A schedule reads as the days of its credits, a star marking the linked ones.
*/

insert into account (id, seq, name) values ('a1', 0, 'Ana');
insert into club (id, seq, name) values ('c1', 0, 'Air');
insert into account_club (id, accountid, clubid) values ('m1', 'a1', 'c1');
insert into plan_type (id, seq, name, kind) values ('exp', 0, 'Assinaturas', 2);

create view check_schedule (signaturepointid, days) as
select sp.id,
       (select list(x.d, ' ')
          from (select substring(cast(d.createdat as varchar(30)) from 1 for 10)
                       || trim(iif(d.inventoryid is null, '', '*')) d
                  from aclub_signature_point_dates d
                 where d.signaturepointid = sp.id
                 order by d.createdat) x)
  from aclub_signature_point sp;

-- The plans as the screen writes them (subscriptions 1, bonuses 3).
insert into aclub_signature_point (id, accountclubid, pointtype, quantity, cost, interval, historic, startsat, endsat, daypoint, accountcardid)
values ('s-mid', 'm1', 1, 2, 40, '', 'Clube 2K', '2024-01-15 00:00:00', '2024-06-30 00:00:00', 10, null);
insert into aclub_signature_point (id, accountclubid, pointtype, quantity, cost, interval, historic, startsat, endsat, daypoint, accountcardid)
values ('s-31', 'm1', 1, 1, 20, '', 'Clube 1K', '2024-01-01 00:00:00', '2024-04-30 00:00:00', 31, null);
insert into aclub_signature_point (id, accountclubid, pointtype, quantity, cost, interval, historic, startsat, endsat, daypoint, accountcardid)
values ('s-open', 'm1', 1, 1, 20, '', 'Sem fim', '2024-01-05 00:00:00', null, 0, null);
insert into aclub_signature_point (id, accountclubid, pointtype, quantity, cost, interval, historic, startsat, endsat, daypoint, accountcardid)
values ('b-range', 'm1', 3, 5, 0, '1-3', 'Bonus', '2024-01-15 00:00:00', null, 15, null);
insert into aclub_signature_point (id, accountclubid, pointtype, quantity, cost, interval, historic, startsat, endsat, daypoint, accountcardid)
values ('b-list', 'm1', 3, 5, 0, '3, 6,9', 'Bonus', '2024-01-15 00:00:00', null, 20, null);
insert into aclub_signature_point (id, accountclubid, pointtype, quantity, cost, interval, historic, startsat, endsat, daypoint, accountcardid)
values ('b-mixed', 'm1', 3, 5, 0, '0,2-1,x,12', 'Bonus', '2024-01-15 00:00:00', null, 5, null);

select 'FAIL ' || c.name, c.expected, c.actual
  from (
    select 'subscription from the first daypoint after the start to the end' name,
           '2024-02-10 2024-03-10 2024-04-10 2024-05-10 2024-06-10' expected,
           (select days from check_schedule where signaturepointid = 's-mid') actual from rdb$database
    union all
    select 'daypoint 31 falls on the last day of shorter months',
           '2024-01-31 2024-02-29 2024-03-31 2024-04-30',
           (select days from check_schedule where signaturepointid = 's-31') from rdb$database
    union all
    select 'subscription without end: twelve credits on the start day', '12 2024-01-05 2024-12-05',
           (select count(*) || ' ' || substring(cast(min(createdat) as varchar(30)) from 1 for 10) || ' '
                   || substring(cast(max(createdat) as varchar(30)) from 1 for 10)
              from aclub_signature_point_dates where signaturepointid = 's-open') from rdb$database
    union all
    select 'bonus 1-3', '2024-02-15 2024-03-15 2024-04-15',
           (select days from check_schedule where signaturepointid = 'b-range') from rdb$database
    union all
    select 'bonus 3,6,9 (spaces ignored)', '2024-04-20 2024-07-20 2024-10-20',
           (select days from check_schedule where signaturepointid = 'b-list') from rdb$database
    union all
    select 'bonus 0, a reversed range and a bad part (never before the start)',
           '2024-01-15 2024-02-05 2024-03-05 2025-01-05',
           (select days from check_schedule where signaturepointid = 'b-mixed') from rdb$database
  ) c
 where c.expected is distinct from c.actual;

-- Registering two credits of the subscription: the first on its day, the
-- second three days late. Then the first is removed (deactivated).
insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype, signaturepointid)
values ('r1', 'm1', 'Clube 2K', '2024-02-10 00:00:00', 2, 20, 1, 1, 's-mid');
insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype, signaturepointid)
values ('r2', 'm1', 'Clube 2K', '2024-03-13 00:00:00', 2, 20, 1, 1, 's-mid');

select 'FAIL ' || c.name, c.expected, c.actual
  from (
    select 'registered credits are linked to the nearest day' name,
           '2024-02-10* 2024-03-10* 2024-04-10 2024-05-10 2024-06-10' expected,
           (select days from check_schedule where signaturepointid = 's-mid') actual from rdb$database
    union all
    -- The reading of the program for the pending credits.
    select 'pending credits list', '3',
           (select cast(count(*) as varchar(10))
              from aclub_signature_point_dates sd
              inner join aclub_signature_point sp on sp.id = sd.signaturepointid
              inner join account_club ac on ac.id = sp.accountclubid
              inner join account a on a.id = ac.accountid
              inner join club c on c.id = ac.clubid
              left join inventory i on i.id = sd.inventoryid and i.isactive = 1
             where sd.inventoryid is null and sp.id = 's-mid') from rdb$database
  ) c
 where c.expected is distinct from c.actual;

update inventory set isactive = 0 where id = 'r1';
-- The plan moves its day: the schedule is rebuilt, registered credits stay linked.
update aclub_signature_point set daypoint = 12 where id = 's-mid';

select 'FAIL ' || c.name, c.expected, c.actual
  from (
    select 'a removed credit is pending again, a new day rebuilds the schedule' name,
           '2024-02-12 2024-03-12* 2024-04-12 2024-05-12 2024-06-12' expected,
           (select days from check_schedule where signaturepointid = 's-mid') actual from rdb$database
  ) c
 where c.expected is distinct from c.actual;

-- Deleting a plan drops its schedule and leaves its movement and its
-- recurrence in place, without the link.
insert into financial_recurrence (id, seq, direction, planid, amount, dayrecurrence, historic, validitystarts, validityends, appliedmonth, signatureid, accountcardid)
values ('rec', 0, 1, 'exp', 40, 10, 'Clube 2K dia 15', '2024-01', '2024-06', '', 's-mid', null);
delete from aclub_signature_point where id = 's-mid';

select 'FAIL ' || c.name, c.expected, c.actual
  from (
    select 'plan deleted' name, '0 r2:- rec:-' expected,
           (select count(*) from aclub_signature_point_dates where signaturepointid = 's-mid')
           || ' r2:' || coalesce((select signaturepointid from inventory where id = 'r2'), '-')
           || ' rec:' || coalesce((select signatureid from financial_recurrence where id = 'rec'), '-') actual
      from rdb$database
  ) c
 where c.expected is distinct from c.actual;

-- Deleting a membership takes its plans along but is refused while
-- movements refer to it.
insert into account_club (id, accountid, clubid) values ('m2', 'a1', 'c1');
insert into aclub_signature_point (id, accountclubid, pointtype, quantity, cost, interval, historic, startsat, endsat, daypoint)
values ('s-m2', 'm2', 1, 1, 10, '', 'Plano', '2024-01-01 00:00:00', '2024-03-01 00:00:00', 1);
delete from account_club where id = 'm2';

set term ^ ;
execute block returns (result varchar(80))
as
begin
  if (exists(select 1 from aclub_signature_point where id = 's-m2')
      or exists(select 1 from aclub_signature_point_dates where signaturepointid = 's-m2')) then
  begin
    result = 'FAIL deleting a membership kept its plan';
    suspend;
  end
  result = 'FAIL deleting a membership with movements was accepted';
  begin
    delete from account_club where id = 'm1';
    when any do
      result = null;
  end
  if (result is not null) then
    suspend;
end^
set term ; ^
