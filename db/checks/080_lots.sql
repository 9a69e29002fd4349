/*
  Lots of the points ledger: the order in which outgoing movements take
  lots, and what lots and movements keep. Prints one FAIL line per case that
  does not hold, nothing when all hold. A state reads id=left for the
  active lots of a membership and id=-uncovered for its outgoing movements,
  in the order of the walk of the ledger.
*/

insert into account (id, seq, name) values ('a1', 0, 'Titular A');
insert into club (id, seq, name, validitymonths, bonusvaliditymonths) values ('c1', 0, 'Aurora', 24, 12);
insert into club (id, seq, name, validitymonths, bonusvaliditymonths, noexpirywithsub)
values ('c2', 0, 'Cofre', 1, 1, 1);
insert into account_club (id, accountid, clubid) values ('m1', 'a1', 'c1');
insert into account_club (id, accountid, clubid) values ('m2', 'a1', 'c2');

create view check_lots (accountclubid, state) as
select ac.id,
       (select list(x.id || '=' || cast(cast(iif(x.quantity > 0, x.lotleft, -x.uncovered) as numeric(18,3))
                                         as varchar(20)), ' ')
          from (select i.id, i.quantity, i.lotleft, i.uncovered
                  from inventory i
                 where i.accountclubid = ac.id and i.isactive = 1
                 order by i.createdat, i.quantity desc, i.id) x)
  from account_club ac;

-- Step 1: a purchase, a transfer credit, a bonus with a shorter validity, and
-- a sale that takes the bonus first (it expires first), then the purchase.
insert into inventory (id, accountclubid, createdat, quantity, cost, isactive, pointtype)
values ('A', 'm1', '2024-01-10 10:00:00', 100, 18, 1, 0);
insert into inventory (id, accountclubid, createdat, quantity, cost, isactive, pointtype)
values ('B', 'm1', '2024-02-15 10:00:00', 60, 15, 1, 2);
insert into inventory (id, accountclubid, createdat, quantity, cost, isactive, pointtype)
values ('C', 'm1', '2024-03-20 10:00:00', 40, 0, 1, 3);
insert into inventory (id, accountclubid, createdat, quantity, cost, isactive, pointtype)
values ('S', 'm1', '2024-06-01 10:00:00', -120, 0, 1, 6);

select 'FAIL step 1 ' || c.name, c.expected, c.actual
  from (
    select 'expiry by the club' name, '2026-01-10 2026-02-15 2025-03-20' expected,
           (select list(cast(i.expiresat as varchar(10)), ' ')
              from (select expiresat from inventory where id in ('A', 'B', 'C') order by createdat) i) actual
      from rdb$database
    union all
    select 'lots after the sale', 'A=20.000 B=60.000 C=0.000 S=0.000',
           (select state from check_lots where accountclubid = 'm1')
      from rdb$database
  ) c
 where c.expected is distinct from c.actual;

-- Step 2: a sale after lot A expired takes B and leaves 10 K uncovered; a
-- write-off of A back on its expiry day is not refused; a later purchase pays
-- the 10 K back.
insert into inventory (id, accountclubid, createdat, quantity, cost, isactive, pointtype)
values ('S2', 'm1', '2026-01-12 10:00:00', -70, 0, 1, 6);
insert into inventory (id, accountclubid, createdat, quantity, cost, isactive, pointtype, lotid)
values ('L', 'm1', '2026-01-10 00:00:00', -20, 13.5, 1, 10, 'A');
select 'FAIL step 2 ' || c.name, c.expected, c.actual
  from (
    select 'write-off and uncovered' name, 'A=0.000 B=0.000 C=0.000 S=0.000 L=0.000 S2=-10.000' expected,
           (select state from check_lots where accountclubid = 'm1') actual
      from rdb$database
    union all
    select 'balance', '-10.000',
           (select cast(cast(totalquantity as numeric(18,3)) as varchar(20)) from inventory where id = 'S2')
      from rdb$database
  ) c
 where c.expected is distinct from c.actual;

insert into inventory (id, accountclubid, createdat, quantity, cost, isactive, pointtype)
values ('P', 'm1', '2026-02-10 10:00:00', 30, 20, 1, 0);
select 'FAIL step 3 ' || c.name, c.expected, c.actual
  from (
    select 'paid back' name, 'A=0.000 B=0.000 C=0.000 S=0.000 L=0.000 S2=0.000 P=20.000' expected,
           (select state from check_lots where accountclubid = 'm1') actual
      from rdb$database
    union all
    select 'average restarts', '20.000',
           (select cast(cast(averagecost as numeric(18,3)) as varchar(20)) from inventory where id = 'P')
      from rdb$database
  ) c
 where c.expected is distinct from c.actual;

-- Step 4: a subscription running on the expiry day keeps the lot until the day
-- after it ends; a later sale can still use it.
insert into inventory (id, accountclubid, createdat, quantity, cost, isactive, pointtype)
values ('D', 'm2', '2025-01-31 10:00:00', 50, 10, 1, 0);
insert into aclub_signature_point (id, accountclubid, pointtype, quantity, cost, startsat, endsat, daypoint)
values ('plan', 'm2', 1, 1, 10, '2025-02-01 00:00:00', '2025-04-30 00:00:00', 1);
insert into inventory (id, accountclubid, createdat, quantity, cost, isactive, pointtype)
values ('S3', 'm2', '2025-04-20 10:00:00', -50, 0, 1, 6);
select 'FAIL step 4 ' || c.name, c.expected, c.actual
  from (
    select 'month kept inside' name, '2025-02-28' expected,
           (select cast(expiresat as varchar(10)) from inventory where id = 'D') actual
      from rdb$database
    union all
    select 'subscription moves the expiry', '2025-05-01',
           (select cast(inventory_lot_expiry('m2', expiresat) as varchar(10)) from inventory where id = 'D')
      from rdb$database
    union all
    select 'sale within it', 'D=0.000 S3=0.000',
           (select state from check_lots where accountclubid = 'm2')
      from rdb$database
  ) c
 where c.expected is distinct from c.actual;

-- Rule: whatever the movements, each lot holds its quantity less what was taken
-- from it, each outgoing movement's K are taken or uncovered, and a lot still
-- holding K valid on the day of a take expires no sooner than the lot taken.
select 'FAIL lot left ' || l.id, l.quantity, l.lotleft
  from inventory l
 where l.isactive = 1 and l.quantity > 0
   and abs(l.quantity - l.lotleft - (select coalesce(sum(u.quantity), 0)
                                       from inventory_lot_use u where u.lotid = l.id)) > 0.000001;

select 'FAIL out covered ' || o.id, o.quantity, o.uncovered
  from inventory o
 where o.isactive = 1 and o.quantity < 0
   and abs(-o.quantity - o.uncovered - (select coalesce(sum(u.quantity), 0)
                                          from inventory_lot_use u where u.outid = o.id)) > 0.000001;

select 'FAIL take order ' || u.outid || ' ' || u.lotid, l2.id
  from inventory_lot_use u
  inner join inventory o on o.id = u.outid
  inner join inventory l on l.id = u.lotid
  inner join inventory l2 on l2.accountclubid = o.accountclubid
 where u.usedat = o.createdat and o.lotid is null
   and l2.isactive = 1 and l2.lotleft > 0 and l2.createdat <= o.createdat
   and coalesce(inventory_lot_expiry(l2.accountclubid, l2.expiresat), date '9999-12-31') > cast(o.createdat as date)
   and coalesce(inventory_lot_expiry(l2.accountclubid, l2.expiresat), date '9999-12-31')
       < coalesce(inventory_lot_expiry(l.accountclubid, l.expiresat), date '9999-12-31');

select 'FAIL take valid ' || u.outid || ' ' || u.lotid
  from inventory_lot_use u
  inner join inventory o on o.id = u.outid
  inner join inventory l on l.id = u.lotid
 where u.usedat = o.createdat
   and (l.createdat > o.createdat
        or (o.lotid is null
            and coalesce(inventory_lot_expiry(l.accountclubid, l.expiresat), date '9999-12-31')
                <= cast(o.createdat as date))
        or (o.lotid is not null and o.lotid <> l.id));

-- Rule: the lots less the uncovered K are the balance after the last movement.
select 'FAIL balance of lots ' || ac.id
  from account_club ac
 where abs((select coalesce(sum(i.lotleft), 0) - coalesce(sum(i.uncovered), 0)
              from inventory i where i.accountclubid = ac.id and i.isactive = 1)
           - coalesce((select first 1 i.totalquantity
                         from inventory i
                        where i.accountclubid = ac.id and i.isactive = 1
                        order by i.createdat desc, i.quantity, i.id desc), 0)) > 0.000001;
