/*
  Running balance and average cost of the points ledger. Each step prints
  one FAIL line per case that does not hold, nothing when all hold.
  A state reads id=total@average for the active movements of a
  membership in the order of the walk of the ledger.
*/

insert into account (id, seq, name) values ('a1', 0, 'Ana');
insert into club (id, seq, name) values ('c1', 0, 'Air');
insert into account_club (id, accountid, clubid) values ('m1', 'a1', 'c1');
insert into account_club (id, accountid, clubid) values ('m2', 'a1', 'c1');
insert into account_club (id, accountid, clubid) values ('m3', 'a1', 'c1');

create view check_state (accountclubid, state) as
select ac.id,
       (select list(x.id || '=' || cast(cast(x.totalquantity as numeric(18,2)) as varchar(20))
                    || '@' || cast(cast(x.averagecost as numeric(18,3)) as varchar(20)), ' ')
          from (select i.id, i.totalquantity, i.averagecost
                  from inventory i
                 where i.accountclubid = ac.id and i.isactive = 1
                 order by i.createdat, i.quantity desc, i.id) x)
  from account_club ac;

-- Step 1: two purchases, a bonus at no cost and a transfer out, in order.
-- The program sends movementday null.
insert into inventory (id, accountclubid, historic, createdat, movementday, quantity, cost, totalcost, isactive, pointtype)
values ('p1', 'm1', 'Compra', '2024-01-01 10:00:00', null, 100, 18, 1800, 1, 0);
insert into inventory (id, accountclubid, historic, createdat, movementday, quantity, cost, totalcost, isactive, pointtype)
values ('p2', 'm1', 'Compra', '2024-01-05 10:00:00', null, 50, 24, 1200, 1, 0);
insert into inventory (id, accountclubid, historic, createdat, movementday, quantity, cost, totalcost, isactive, pointtype)
values ('b3', 'm1', 'Bonus', '2024-01-10 00:00:00', null, 50, 0, 0, 1, 3);
insert into inventory (id, accountclubid, historic, createdat, movementday, quantity, cost, totalcost, isactive, pointtype)
values ('t4', 'm1', 'Transferencia', '2024-01-15 10:00:00', null, -40, 15, 0, 1, 2);
insert into inventory (id, accountclubid, historic, createdat, movementday, quantity, cost, totalcost, isactive, pointtype)
values ('x1', 'm2', 'Compra', '2024-01-02 09:00:00', null, 10, 5, 50, 1, 0);

select 'FAIL step 1 ' || c.name, c.expected, c.actual
  from (
    select 'appended movements' name,
           'p1=100.00@18.000 p2=150.00@20.000 b3=200.00@15.000 t4=160.00@15.000' expected,
           (select state from check_state where accountclubid = 'm1') actual from rdb$database
    union all
    select 'movementday is the day of createdat', '2024-01-15 00:00:00',
           (select substring(cast(movementday as varchar(30)) from 1 for 19) from inventory where id = 't4') from rdb$database
  ) c
 where c.expected is distinct from c.actual;

-- Step 2: a purchase back-dated between the first two.
insert into inventory (id, accountclubid, historic, createdat, movementday, quantity, cost, totalcost, isactive, pointtype)
values ('p5', 'm1', 'Compra', '2024-01-03 10:00:00', null, 100, 30, 3000, 1, 0);

select 'FAIL step 2 ' || c.name, c.expected, c.actual
  from (
    select 'later movements recomputed' name,
           'p1=100.00@18.000 p5=200.00@24.000 p2=250.00@24.000 b3=300.00@20.000 t4=260.00@20.000' expected,
           (select state from check_state where accountclubid = 'm1') actual from rdb$database
    union all
    select 'other membership untouched', 'x1=10.00@5.000',
           (select state from check_state where accountclubid = 'm2') from rdb$database
  ) c
 where c.expected is distinct from c.actual;

-- Step 3: the purchase of 5 January is removed (deactivated).
update inventory set isactive = 0 where id = 'p2';

-- Step 4: two movements at the same moment: each holds the figures after
-- itself, the larger quantity first, so the last holds the whole moment.
insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype)
values ('g1', 'm1', 'Bonus', '2024-01-20 00:00:00', 10, 0, 1, 3);
insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype)
values ('g2', 'm1', 'Transferencia', '2024-01-20 00:00:00', 20, 30, 1, 2);

select 'FAIL steps 3 and 4 ' || c.name, c.expected, c.actual
  from (
    select 'deactivation and a shared moment' name,
           'p1=100.00@18.000 p5=200.00@24.000 b3=250.00@19.200 t4=210.00@19.200 g2=230.00@20.139 g1=240.00@19.300' expected,
           (select state from check_state where accountclubid = 'm1') actual from rdb$database
    union all
    -- The reading of the program for the balance at a date.
    select 'last movement by date', '240.00@19.300',
           (select first 1 cast(cast(i.totalquantity as numeric(18,2)) as varchar(20)) || '@'
                   || cast(cast(i.averagecost as numeric(18,3)) as varchar(20))
              from inventory i inner join account_club ac on ac.id = i.accountclubid
             where i.accountclubid = 'm1' and i.isactive = 1 and i.movementday <= '2024-01-20'
             order by i.createdat desc, i.quantity, i.id desc) from rdb$database
    union all
    select 'last movement by an earlier date', '250.00@19.200',
           (select first 1 cast(cast(i.totalquantity as numeric(18,2)) as varchar(20)) || '@'
                   || cast(cast(i.averagecost as numeric(18,3)) as varchar(20))
              from inventory i inner join account_club ac on ac.id = i.accountclubid
             where i.accountclubid = 'm1' and i.isactive = 1 and i.movementday <= '2024-01-14'
             order by i.createdat desc, i.quantity, i.id desc) from rdb$database
  ) c
 where c.expected is distinct from c.actual;

-- Step 5: the screen posts a movement again as read (running columns
-- included), then corrects the cost of the first purchase.
update or insert into inventory (id, accountclubid, batchid, historic, createdat, movementday, quantity, cost, totalcost, isactive, pointtype, passagercount, signaturepointid, salesid)
values ('t4', 'm1', null, 'Transferencia', '2024-01-15 10:00:00', '2024-01-15 00:00:00', -40, 15, 0, 1, 2, 0, null, null)
matching (id);

select 'FAIL step 5a ' || c.name, c.expected, c.actual
  from (
    select 'posting again unchanged keeps the running columns' name,
           'p1=100.00@18.000 p5=200.00@24.000 b3=250.00@19.200 t4=210.00@19.200 g2=230.00@20.139 g1=240.00@19.300' expected,
           (select state from check_state where accountclubid = 'm1') actual from rdb$database
  ) c
 where c.expected is distinct from c.actual;

update or insert into inventory (id, accountclubid, historic, createdat, movementday, quantity, cost, totalcost, isactive, pointtype)
values ('p1', 'm1', 'Compra', '2024-01-01 10:00:00', '2024-01-01 00:00:00', 100, 20, 2000, 1, 0)
matching (id);

-- Step 6: a movement without a moment takes the moment of its batch.
insert into batch (id, accountclubid, createdat, historic, quantity, typeoperation)
values ('bt1', 'm2', '2024-02-01 10:00:00', 'Compra', 5, 0);
insert into inventory (id, accountclubid, batchid, historic, createdat, quantity, cost, isactive, pointtype)
values ('x2', 'm2', 'bt1', 'Compra', null, 5, 8, 1, 0);

select 'FAIL steps 5b and 6 ' || c.name, c.expected, c.actual
  from (
    select 'cost corrected in the past' name,
           'p1=100.00@20.000 p5=200.00@25.000 b3=250.00@20.000 t4=210.00@20.000 g2=230.00@20.870 g1=240.00@20.000' expected,
           (select state from check_state where accountclubid = 'm1') actual from rdb$database
    union all
    select 'undated movement of a batch', '2024-02-01 10:00:00 x1=10.00@5.000 x2=15.00@6.000',
           (select substring(cast(createdat as varchar(30)) from 1 for 19) from inventory where id = 'x2')
           || ' ' || (select state from check_state where accountclubid = 'm2') from rdb$database
    union all
    select 'last movements at a moment', 'm1=b3 m2=x1 m3=',
           (select list(x.accountclubid || '=' || coalesce(x.inventoryid, ''), ' ')
              from (select accountclubid, inventoryid from accountclub_inventory('2024-01-12 00:00:00')
                     order by accountclubid) x) from rdb$database
    union all
    select 'no recompute left pending', '',
           coalesce(rdb$get_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE'), '') from rdb$database
  ) c
 where c.expected is distinct from c.actual;

-- Step 7: a movement for a membership that does not exist is refused.
set term ^ ;
execute block returns (result varchar(60))
as
begin
  result = 'FAIL step 7 movement of an unknown membership accepted';
  begin
    insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype)
    values ('bad', 'no-such-membership', 'x', '2024-01-01 00:00:00', 1, 1, 1, 0);
    when any do
      result = null;
  end
  if (result is not null) then
    suspend;
end^
set term ; ^

-- Step 8: what a new movement rewrites. After a commit, the rows written
-- by the current transaction are the ones the insert touched.
insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype)
values ('y1', 'm3', 'Compra', '2024-03-01 10:00:00', 10, 10, 1, 0);
insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype)
values ('y2', 'm3', 'Compra', '2024-03-05 10:00:00', 10, 20, 1, 0);
insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype)
values ('y3', 'm3', 'Venda', '2024-03-10 10:00:00', -5, 15, 1, 6);
commit;

insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype)
values ('y4', 'm3', 'Compra', '2024-03-20 10:00:00', 5, 5, 1, 0);

select 'FAIL step 8a ' || c.name, c.expected, c.actual
  from (
    select 'appending writes only the new row' name, 'y4' expected,
           (select list(x.id, ' ') from (select id from inventory
              where rdb$record_version = current_transaction order by createdat) x) actual
      from rdb$database
    union all
    select 'and the figures of its day', '2024-03-20',
           (select list(x.movementday, ' ') from (select movementday from inventory_day
              where rdb$record_version = current_transaction order by movementday) x)
      from rdb$database
  ) c
 where c.expected is distinct from c.actual;
commit;

insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype)
values ('y0', 'm3', 'Compra', '2024-03-07 10:00:00', 10, 30, 1, 0);

select 'FAIL step 8b ' || c.name, c.expected, c.actual
  from (
    select 'back-dating writes the new row' name, 'y0' expected,
           (select list(x.id, ' ') from (select id from inventory
              where rdb$record_version = current_transaction order by createdat) x) actual
      from rdb$database
    union all
    select 'and the figures of its day and the later days of its membership',
           '2024-03-07 2024-03-10 2024-03-20',
           (select list(x.movementday, ' ') from (select movementday from inventory_day
              where rdb$record_version = current_transaction order by movementday) x)
      from rdb$database
    union all
    select 'and computes them', 'y1=10.00@10.000 y2=20.00@15.000 y0=30.00@20.000 y3=25.00@20.000 y4=30.00@17.500',
           (select state from check_state where accountclubid = 'm3') from rdb$database
  ) c
 where c.expected is distinct from c.actual;
commit;

-- Step 9: a day whose movements all go loses its figures, whether its
-- movement is deleted, moved to another day or to another membership; the
-- figures kept are those of the last movement of each day.
insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype)
values ('z1', 'm3', 'Compra', '2024-03-12 10:00:00', 1, 1, 1, 0);
insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype)
values ('z2', 'm3', 'Compra', '2024-03-14 10:00:00', 1, 1, 1, 0);
insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype)
values ('z3', 'm3', 'Compra', '2024-03-16 10:00:00', 1, 1, 1, 0);
delete from inventory where id = 'z1';
update inventory set createdat = '2024-03-17 10:00:00' where id = 'z2';
update inventory set accountclubid = 'm2' where id = 'z3';

select 'FAIL step 9 ' || c.name, c.expected, c.actual
  from (
    select 'days kept' name,
           '2024-03-01 2024-03-05 2024-03-07 2024-03-10 2024-03-17 2024-03-20' expected,
           (select list(x.movementday, ' ') from (select movementday from inventory_day
              where accountclubid = 'm3' order by movementday) x) actual
      from rdb$database
    union all
    select 'days that differ from their last movement', '',
           (select coalesce(list(d.accountclubid || ' ' || d.movementday, ' '), '')
              from inventory_day d
             where d.totalquantity is distinct from (
                     select first 1 i.totalquantity from inventory i
                      where i.accountclubid = d.accountclubid and i.isactive = 1
                        and i.createdat >= d.movementday and i.createdat < dateadd(1 day to d.movementday)
                      order by i.createdat desc, i.quantity, i.id desc)
                or d.averagecost is distinct from (
                     select first 1 i.averagecost from inventory i
                      where i.accountclubid = d.accountclubid and i.isactive = 1
                        and i.createdat >= d.movementday and i.createdat < dateadd(1 day to d.movementday)
                      order by i.createdat desc, i.quantity, i.id desc))
      from rdb$database
    union all
    select 'days with movements and no figures', '',
           (select coalesce(list(distinct i.accountclubid || ' ' || cast(i.createdat as date), ' '), '')
              from inventory i
             where i.isactive = 1
               and not exists(select 1 from inventory_day d
                               where d.accountclubid = i.accountclubid
                                 and d.movementday = cast(i.createdat as date)))
      from rdb$database
  ) c
 where c.expected is distinct from c.actual;
commit;

-- Step 10: the ledger from a moment on, and the whole ledger, read the
-- figures of every movement they list, in one walk per membership.
select 'FAIL step 10 ' || c.name, c.expected, c.actual
  from (
    select 'from a moment' name, '' expected,
           (select coalesce(list(l.id, ' '), '')
              from inventory_ledger('2024-01-10 00:00:00') l
              inner join inventory i on i.id = l.id
             where l.totalquantity is distinct from i.totalquantity
                or l.averagecost is distinct from i.averagecost) actual
      from rdb$database
    union all
    select 'listed from that moment', 'b3 g1 g2 t4 x2 y0 y1 y2 y3 y4 z2 z3',
           (select list(x.id, ' ') from (select l.id from inventory_ledger('2024-01-10 00:00:00') l
              order by l.id) x)
      from rdb$database
    union all
    select 'whole', '',
           (select coalesce(list(l.id, ' '), '')
              from inventory_ledger(null) l
              inner join inventory i on i.id = l.id
             where l.totalquantity is distinct from i.totalquantity
                or l.averagecost is distinct from i.averagecost) actual
      from rdb$database
    union all
    select 'every active movement', (select count(*) from inventory where isactive = 1),
           (select count(*) from inventory_ledger(null))
      from rdb$database
  ) c
 where c.expected is distinct from c.actual;
