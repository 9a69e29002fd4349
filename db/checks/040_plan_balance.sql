/*
  Daily balances kept from the entries. Prints one FAIL line per case that
  does not hold. A state reads day:previous+in-out=balance per day of an
  account, oldest first.
*/

insert into plan_type (id, seq, name, kind, iscashorbank) values ('bank', 0, 'Banco', 0, 1);
insert into plan_type (id, seq, name, kind, iscashorbank) values ('cash', 0, 'Caixa', 0, 1);

create view check_balance (planid, state) as
select p.id,
       (select list(x.s, ' ')
          from (select substring(cast(pb.factday as varchar(12)) from 6 for 5) || ':'
                       || pb.previous_balance || '+' || pb.incoming || '-' || pb.outgoing
                       || '=' || pb.balance s
                  from plan_balance pb where pb.planid = p.id order by pb.factday) x)
  from plan_type p;

-- Entries as the program writes them (a date-time for the day).
insert into financial (id, seq, direction, planid, amount, paidat, historic, closeid)
values ('e1', 0, 0, 'bank', 100, '2024-03-01 00:00:00', 'Deposito', '');
insert into financial (id, seq, direction, planid, amount, paidat, historic, closeid)
values ('e2', 0, 1, 'bank', 30, '2024-03-03 00:00:00', 'Conta', '');
insert into financial (id, seq, direction, planid, amount, paidat, historic, closeid)
values ('e3', 0, 0, 'bank', 20, '2024-03-03 15:30:00', 'Pix', '');
insert into financial (id, seq, direction, planid, amount, paidat, historic, closeid)
values ('e4', 0, 0, 'cash', 7, '2024-03-02 00:00:00', 'Troco', '');

select 'FAIL ' || c.name, c.expected, c.actual
  from (
    select 'entries in order' name, '03-01:0.00+100.00-0.00=100.00 03-03:100.00+20.00-30.00=90.00' expected,
           (select state from check_balance where planid = 'bank') actual from rdb$database
    union all
    select 'the other account has its own days', '03-02:0.00+7.00-0.00=7.00',
           (select state from check_balance where planid = 'cash') from rdb$database
    union all
    select 'the day of an entry is kept without its time', '2024-03-03 00:00:00',
           (select substring(cast(paidat as varchar(30)) from 1 for 19) from financial where id = 'e3') from rdb$database
  ) c
 where c.expected is distinct from c.actual;

-- A day inserted in the middle, an entry deleted, an amount changed, an
-- entry moved to another day.
insert into financial (id, seq, direction, planid, amount, paidat, historic, closeid)
values ('e5', 0, 1, 'bank', 40, '2024-03-02 00:00:00', 'Saque', '');
delete from financial where id = 'e1';
update financial set amount = 10 where id = 'e3';
update financial set paidat = '2024-03-05 00:00:00' where id = 'e2';

select 'FAIL ' || c.name, c.expected, c.actual
  from (
    select 'after insert, delete, change and move' name,
           '03-02:0.00+0.00-40.00=-40.00 03-03:-40.00+10.00-0.00=-30.00 03-05:-30.00+0.00-30.00=-60.00' expected,
           (select state from check_balance where planid = 'bank') actual from rdb$database
    union all
    select 'current balance read by the chart list', '2024-03-05 -60.00',
           (select cast(pb.factday as varchar(10)) || ' ' || pb.balance
              from (select p.*, (select first 1 pb.id from plan_balance pb where pb.planid = p.id
                                  order by pb.factday desc) balanceId
                      from plan_type p) as c
              left join plan_balance pb on pb.id = c.balanceId
             where c.isactive = 1 and c.id = 'bank') from rdb$database
  ) c
 where c.expected is distinct from c.actual;

delete from financial where planid = 'bank';

select 'FAIL ' || c.name, c.expected, c.actual
  from (
    select 'an account without entries has no days' name, '0' expected,
           (select cast(count(*) as varchar(10)) from plan_balance where planid = 'bank') actual from rdb$database
  ) c
 where c.expected is distinct from c.actual;
