/*
  018_expiry_lots.sql - version 17 to 18: points that expire. Each club gets
  a validity (base and bonus, in months) and the option of keeping points
  while a subscription runs; every incoming movement is a lot with the day
  it expires, outgoing movements take the lots that expire first, and what
  no lot covers stays uncovered. A write-off of a lot (point type 10) leaves
  at the average of the end of its day, as a sale does. Validities start at
  0, so nothing expires; the last phase walks every membership once to make
  its lots. The passengers of a membership are counted through the index of
  its movements by type.
*/

alter table club
  add validitymonths       smallint default 0 not null,
  add bonusvaliditymonths  smallint default 0 not null,
  add noexpirywithsub      smallint default 0 not null;

alter table inventory
  add expiresat         date,
  add lotid             varchar(36),
  add lotleft           double precision default 0 not null,
  add uncovered         double precision default 0 not null,
  add openexpiry        date,
  add uncoveredat       timestamp;

-- The K an outgoing movement took from a lot (030_procedures.sql, the lots).
-- usedat is the moment the walk made the use: the outgoing movement's for a
-- take, the lot's for uncovered K it paid back later; a walk from a moment
-- gives back the uses made from it on.
create table inventory_lot_use (
  id             varchar(36) not null,
  accountclubid  varchar(36) not null,
  outid          varchar(36) not null,
  lotid          varchar(36) not null,
  quantity       double precision not null,
  usedat         timestamp not null,
  constraint pk_inventory_lot_use primary key (id)
);

commit;

-- The lots of a membership still holding points, the one expiring first first
-- and, on one day, in the order of the walk;
-- the outgoing movements that still have uncovered K, the oldest first; the
-- loss of a lot.
create index ix_inventory_open on inventory (accountclubid, openexpiry, createdat);
create index ix_inventory_uncovered on inventory (accountclubid, uncoveredat);
create index ix_inventory_lotid on inventory (lotid);
-- The uses a walk from a moment gives back; those of one outgoing movement.
create index ix_lot_use_usedat on inventory_lot_use (accountclubid, usedat);
create index ix_lot_use_outid on inventory_lot_use (outid);

set term ^ ;

-- At the end of a day of one membership: its sales, transfers out and
-- write-offs take the average of the end of that day, and what was derived
-- from them follows (a write-off's total cost, to the cent).
create or alter procedure inventory_day_end (accountclubid varchar(36), day_ date, average double precision)
as
declare movement_id varchar(36);
declare old_cost double precision;
declare quantity double precision;
declare salesid varchar(36);
declare batchid varchar(36);
begin
  for select i.id, coalesce(i.cost, 0), i.quantity, i.salesid, i.batchid
        from inventory i
       where i.accountclubid = :accountclubid and i.pointtype in (2, 6, 10)
         and i.createdat >= :day_ and i.createdat < dateadd(1 day to :day_)
         and i.isactive = 1 and i.quantity < 0
         and (i.salesid is not null or (i.batchid is not null and i.pointtype = 2) or i.pointtype = 10)
         and i.cost is distinct from :average
        into :movement_id, :old_cost, :quantity, :salesid, :batchid do
  begin
    update inventory i set i.cost = :average where i.id = :movement_id;
    if (salesid is not null) then
      execute procedure sale_cost_follow(:salesid, :accountclubid, :average);
    else if (batchid is not null) then
      execute procedure transfer_cost_follow(:batchid, -quantity, average - old_cost);
    else
      update inventory i set i.totalcost = money_of(-:quantity * :average) where i.id = :movement_id;
  end
end^

-- The active movements of one membership from the moment from_ts up to
-- to_ts (no bound where null) in the order of the walk, each with the
-- running balance and average cost per 1K after it, starting from the
-- balance total and average before from_ts (rules at the top of this file).
-- follows is 1 for a sale or transfer out whose cost follows the average.
create or alter procedure inventory_steps (accountclubid varchar(36), from_ts timestamp, to_ts timestamp,
                                  total double precision, average double precision)
returns (id varchar(36), createdat timestamp, quantity double precision,
         follows smallint, totalquantity double precision, averagecost double precision,
         pointtype smallint, lotid varchar(36), expiresat date, lotleft double precision,
         openexpiry date, uncovered double precision)
as
declare cost double precision;
begin
  totalquantity = coalesce(total, 0);
  averagecost = coalesce(average, 0);
  from_ts = coalesce(from_ts, timestamp '0001-01-01 00:00:00');
  to_ts = coalesce(to_ts, timestamp '9999-12-31 23:59:59');
  for select i.id, i.createdat, coalesce(i.quantity, 0), coalesce(i.cost, 0),
             iif(i.quantity < 0 and (i.salesid is not null or (i.batchid is not null and i.pointtype = 2)
                                     or i.pointtype = 10), 1, 0),
             i.pointtype, i.lotid, i.expiresat, i.lotleft, i.openexpiry, i.uncovered
        from inventory i
       where i.accountclubid = :accountclubid and i.isactive = 1
         and i.createdat >= :from_ts and i.createdat <= :to_ts
       order by i.createdat, i.quantity desc, i.id
        into :id, :createdat, :quantity, :cost, :follows,
             :pointtype, :lotid, :expiresat, :lotleft, :openexpiry, :uncovered do
  begin
    if (quantity > 0) then
      averagecost = iif(totalquantity > 0.000000001,
                        (totalquantity * averagecost + quantity * cost) / (totalquantity + quantity),
                        cost);
    totalquantity = totalquantity + quantity;
    suspend;
  end
end^

-- The day a lot of the membership taken at moment loses its points by the
-- club's rule (rules at the top of this file); null when it never does.
create or alter function inventory_lot_due (accountclubid varchar(36), pointtype smallint, moment timestamp)
returns date
as
declare months smallint;
begin
  select iif(:pointtype in (3, 4), c.bonusvaliditymonths, c.validitymonths)
    from account_club ac
    inner join club c on c.id = ac.clubid
   where ac.id = :accountclubid
    into :months;
  if (coalesce(months, 0) <= 0 or moment is null) then
    return null;
  return dateadd(months month to cast(moment as date));
end^

-- The day a lot due on expiresat really loses its points: where the club keeps
-- points while a subscription runs, the day after the end of the subscription
-- plan of the membership running on that day (endsat, else its last scheduled
-- credit), again while another one runs on the new day. Null: never.
create or alter function inventory_lot_expiry (accountclubid varchar(36), expiresat date) returns date
as
declare day_ date;
declare plan_end date;
declare turns smallint = 0;
begin
  if (expiresat is null) then
    return null;
  if (not exists(select 1
                   from account_club ac
                   inner join club c on c.id = ac.clubid
                  where ac.id = :accountclubid and c.noexpirywithsub = 1)) then
    return expiresat;
  day_ = expiresat;
  while (turns < 100) do
  begin
    plan_end = null;
    select max(p.ends)
      from (select cast(s.startsat as date) starts,
                   cast(coalesce(s.endsat, (select max(d.createdat)
                                              from aclub_signature_point_dates d
                                             where d.signaturepointid = s.id)) as date) ends
              from aclub_signature_point s
             where s.accountclubid = :accountclubid and s.pointtype = 1) p
     where p.starts <= :day_ and p.ends >= :day_
      into :plan_end;
    if (plan_end is null) then
      leave;
    day_ = dateadd(1 day to plan_end);
    turns = turns + 1;
  end
  return day_;
end^

-- The key of an open lot in ix_inventory_open: its real expiry, the last
-- possible day for a lot that never expires.
create or alter function inventory_lot_open_key (accountclubid varchar(36), expiresat date) returns date
as
begin
  return coalesce(inventory_lot_expiry(:accountclubid, :expiresat), date '9999-12-31');
end^

-- Gives back the uses made from the moment from_ts on: their K return to the
-- lots, and to the outgoing movements before from_ts that later lots had paid
-- back (those from from_ts on are worked out again by the walk). Returns the
-- K still uncovered on the outgoing movements before from_ts.
create or alter procedure inventory_lots_give_back (accountclubid varchar(36), from_ts timestamp)
returns (uncovered double precision)
as
declare out_id varchar(36);
declare lot_id varchar(36);
declare quantity double precision;
begin
  for select u.outid, u.lotid, u.quantity
        from inventory_lot_use u
       where u.accountclubid = :accountclubid and u.usedat >= :from_ts
        into :out_id, :lot_id, :quantity do
  begin
    update inventory i
       set i.lotleft = i.lotleft + :quantity,
           i.openexpiry = coalesce(i.openexpiry, inventory_lot_open_key(i.accountclubid, i.expiresat))
     where i.id = :lot_id;
    update inventory i
       set i.uncovered = i.uncovered + :quantity, i.uncoveredat = i.createdat
     where i.id = :out_id and i.createdat < :from_ts;
  end
  delete from inventory_lot_use u
   where u.accountclubid = :accountclubid and u.usedat >= :from_ts;
  select coalesce(sum(i.uncovered), 0)
    from inventory i
   where i.accountclubid = :accountclubid
     and i.uncoveredat >= timestamp '0001-01-01 00:00:00' and i.uncoveredat < :from_ts
    into :uncovered;
end^

-- K taken from one lot by one movement.
create or alter procedure inventory_lot_use_of (accountclubid varchar(36), out_id varchar(36), lot_id varchar(36),
                                       quantity double precision, usedat timestamp)
as
begin
  insert into inventory_lot_use (id, accountclubid, outid, lotid, quantity, usedat)
  values (new_key(), :accountclubid, :out_id, :lot_id, :quantity, :usedat);
  update inventory i
     set i.lotleft = iif(i.lotleft - :quantity > 0.0000005, i.lotleft - :quantity, 0),
         i.openexpiry = iif(i.lotleft - :quantity > 0.0000005, i.openexpiry, null)
   where i.id = :lot_id;
end^

-- The outgoing movement out_id of moment takes need K from the lots (rules at
-- the top of this file); a loss of the lot lot_id only from it. Returns the K
-- no lot could give.
create or alter procedure inventory_lot_take (accountclubid varchar(36), out_id varchar(36), moment timestamp,
                                     need double precision, lot_id varchar(36))
returns (uncovered double precision)
as
declare after_day date;
declare next_day date;
declare after_moment timestamp;
declare next_moment timestamp;
declare open_id varchar(36);
declare lot_left double precision;
declare taken double precision;
begin
  uncovered = need;
  if (lot_id is not null) then
  begin
    lot_left = 0;
    select i.lotleft
      from inventory i
     where i.id = :lot_id and i.accountclubid = :accountclubid and i.isactive = 1
       and i.quantity > 0 and i.createdat <= :moment
      into :lot_left;
    taken = minvalue(lot_left, uncovered);
    if (taken > 0) then
      execute procedure inventory_lot_use_of(:accountclubid, :out_id, :lot_id, :taken, :moment);
    uncovered = uncovered - taken;
  end
  else
  begin
    -- expiry day by expiry day, and within a day moment by moment, so that the
    -- index leads and no spent or later lot is read
    after_day = cast(moment as date);
    while (uncovered > 0.0000005) do
    begin
      next_day = null;
      select first 1 i.openexpiry
        from inventory i
       where i.accountclubid = :accountclubid and i.openexpiry > :after_day
         and i.createdat <= :moment
       order by i.accountclubid, i.openexpiry, i.createdat
        into :next_day;
      if (next_day is null) then
        leave;
      after_moment = timestamp '0001-01-01 00:00:00';
      while (uncovered > 0.0000005) do
      begin
        next_moment = null;
        select first 1 i.createdat
          from inventory i
         where i.accountclubid = :accountclubid and i.openexpiry = :next_day
           and i.createdat > :after_moment and i.createdat <= :moment
         order by i.accountclubid, i.openexpiry, i.createdat
          into :next_moment;
        if (next_moment is null) then
          leave;
        for select i.id, i.lotleft
              from inventory i
             where i.accountclubid = :accountclubid and i.openexpiry = :next_day
               and i.createdat = :next_moment
             order by i.quantity desc, i.id
              into :open_id, :lot_left do
        begin
          taken = minvalue(lot_left, uncovered);
          execute procedure inventory_lot_use_of(:accountclubid, :out_id, :open_id, :taken, :moment);
          uncovered = uncovered - taken;
          if (uncovered <= 0.0000005) then
            leave;
        end
        after_moment = next_moment;
      end
      after_day = next_day;
    end
  end
  if (uncovered <= 0.0000005) then
    uncovered = 0;
end^

-- The lot lot_id of moment, holding lot_left K, pays the oldest uncovered K of
-- the outgoing movements before it. Returns the K it paid.
create or alter procedure inventory_lot_repay (accountclubid varchar(36), lot_id varchar(36), moment timestamp,
                                      lot_left double precision)
returns (repaid double precision)
as
declare out_id varchar(36);
declare owed double precision;
declare taken double precision;
begin
  repaid = 0;
  for select i.id, i.uncovered
        from inventory i
       where i.accountclubid = :accountclubid
         and i.uncoveredat >= timestamp '0001-01-01 00:00:00' and i.uncoveredat < :moment
       order by i.uncoveredat, i.quantity desc, i.id
        into :out_id, :owed do
  begin
    taken = minvalue(owed, lot_left - repaid);
    execute procedure inventory_lot_use_of(:accountclubid, :out_id, :lot_id, :taken, :moment);
    update inventory i
       set i.uncovered = iif(i.uncovered - :taken > 0.0000005, i.uncovered - :taken, 0),
           i.uncoveredat = iif(i.uncovered - :taken > 0.0000005, i.uncoveredat, null)
     where i.id = :out_id;
    repaid = repaid + taken;
    if (lot_left - repaid <= 0.0000005) then
      leave;
  end
end^

-- The average cost per 1K of a membership at the end of the day of moment:
-- what a loss of that day leaves at, as a sale does.
create or alter procedure inventory_average_at (accountclubid varchar(36), moment timestamp)
returns (averagecost double precision)
as
begin
  averagecost = null;
  select d.averagecost
    from inventory_day d
   where d.accountclubid = :accountclubid and d.movementday = cast(:moment as date)
    into :averagecost;
  if (averagecost is null) then
    select d.averagecost
      from inventory_day_before(:accountclubid, dateadd(1 day to cast(:moment as date))) d
      into :averagecost;
  suspend;
end^

-- A lot arrives (inserted, or made active) before later outgoing movements
-- that may not need it. Returns the moment from which the takes must be made
-- again, null when none must: a later movement keeps its takes while the lot
-- is not valid on its day or comes after every lot it took in the order of
-- expiry; one that had
-- uncovered K, or was paid back later, is made again with all after it, and
-- so is everything from the lot when earlier movements have uncovered K it
-- pays back. Sets the lot's own figures.
create or alter procedure inventory_lot_arrives (accountclubid varchar(36), lot_id varchar(36), sub_option smallint)
returns (from_ts timestamp)
as
declare moment timestamp;
declare quantity double precision;
declare expires_at date;
declare lot_key date;
declare out_id varchar(36);
declare out_at timestamp;
declare out_uncovered double precision;
declare out_type smallint;
declare out_lot varchar(36);
begin
  from_ts = null;
  select i.createdat, i.quantity, i.expiresat
    from inventory i
   where i.id = :lot_id
    into :moment, :quantity, :expires_at;
  lot_key = iif(sub_option = 1, inventory_lot_open_key(:accountclubid, :expires_at),
                coalesce(expires_at, date '9999-12-31'));
  update inventory i
     set i.lotleft = :quantity, i.openexpiry = :lot_key
   where i.id = :lot_id and (i.lotleft <> :quantity or i.openexpiry is distinct from :lot_key);
  if (exists(select 1
               from inventory i
              where i.accountclubid = :accountclubid
                and i.uncoveredat >= timestamp '0001-01-01 00:00:00' and i.uncoveredat < :moment)) then
  begin
    from_ts = moment;
    exit;
  end
  for select o.id, o.createdat, o.uncovered, o.pointtype, o.lotid
        from inventory o
       where o.accountclubid = :accountclubid and o.createdat >= :moment
         and o.isactive = 1 and o.quantity < 0
       order by o.accountclubid, o.createdat
        into :out_id, :out_at, :out_uncovered, :out_type, :out_lot do
  begin
    if (lot_key <= cast(out_at as date)) then
      leave;
    if (not (out_type = 10 and out_lot is not null)
        and (out_uncovered > 0
             or exists(select 1
                         from inventory_lot_use u
                         inner join inventory l on l.id = u.lotid
                        where u.outid = :out_id
                          and (u.usedat > :out_at
                               or iif(:sub_option = 1, inventory_lot_open_key(l.accountclubid, l.expiresat),
                                      coalesce(l.expiresat, date '9999-12-31')) > :lot_key
                               or (iif(:sub_option = 1, inventory_lot_open_key(l.accountclubid, l.expiresat),
                                       coalesce(l.expiresat, date '9999-12-31')) = :lot_key
                                   and (l.createdat > :moment
                                        or (l.createdat = :moment
                                            and (l.quantity < :quantity
                                                 or (l.quantity = :quantity and l.id > :lot_id))))))))) then
    begin
      from_ts = out_at;
      leave;
    end
  end
end^

-- People tickets were issued to through a membership: the passengers of its
-- active sale movements (pointtype 6) within the counting period of its
-- club: since the start of the year (restarttype 2), in the last 365 days
-- (restarttype 3), or ever (any other restarttype).
-- Passengers of the sales of one membership up to the end of day_ within its
-- club's period: since the 1st of January of day_'s year (restart type 2),
-- the 365 days before day_ (3), or ever (any other).
create or alter function accountclub_pass_count_at (accountclubid varchar(36), day_ date)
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

  -- the plan is named: left to itself the optimizer reads every movement of the membership
  select coalesce(sum(i.passagercount), 0)
    from inventory i
   where i.accountclubid = :accountclubid and i.isactive = 1 and i.pointtype = 6
     and i.createdat >= :since and i.createdat < dateadd(1 day to :day_)
    plan (i index (ix_inventory_ac_type_createdat))
    into :passengers;
  return passengers;
end^

set term ; ^

commit;

set term ^ ;

create or alter procedure inventory_change (accountclubid varchar(36), from_ts timestamp, changed_id varchar(36),
                                            old_at timestamp, old_qty double precision)
as
begin
end^

set term ; ^

commit;

set term ^ ;

-- One walk through the active movements of one membership from the moment
-- from_ts on (rules at the top of this file). It keeps the figures of every
-- day it walks; the movements themselves are not written. changed_id names
-- the movement whose change started the walk; with it the balances are
-- checked against those before the change, which counted that movement at
-- old_at with old_qty (old_at null: it did not count in this membership).
create or alter procedure inventory_walk (accountclubid varchar(36), from_ts timestamp, changed_id varchar(36),
                                 old_at timestamp, old_qty double precision, lots smallint)
as
declare total double precision;
declare average double precision;
declare start_ts timestamp;
declare old_total double precision;
declare old_pending smallint;
declare before_change double precision;
declare movement_id varchar(36);
declare moment timestamp;
declare qty double precision;
declare follows smallint;
declare total_after double precision;
declare average_after double precision;
declare day_ date;
declare walk_day date;
declare day_rows smallint = 0;
declare day_follows smallint = 1;
declare days_kept integer = 0;
declare kept smallint;
declare change_day date;
declare short_day date;
declare short_have double precision;
declare short_need double precision;
declare short_pending smallint = 0;
declare change_day_checked smallint = 0;
declare arrive_day date;
declare membership_name varchar(200);
declare checks smallint;
declare point_type smallint;
declare lot_id varchar(36);
declare expires_at date;
declare lot_left double precision;
declare open_expiry date;
declare stored_uncovered double precision;
declare open_key date;
declare sub_option smallint = 0;
declare uncovered_total double precision;
declare still_uncovered double precision;
declare repaid double precision;
declare lots_from timestamp;
-- At the end of a day walked: its figures kept when it has movements (kept
-- 1), and the sales and transfers that follow its average.
declare procedure close_day (accountclubid varchar(36), day_ date, total double precision,
                             average double precision, day_rows smallint, day_follows smallint)
returns (kept smallint)
as
begin
  kept = 0;
  if (day_rows = 1) then
  begin
    update inventory_day d
       set d.totalquantity = :total, d.averagecost = :average
     where d.accountclubid = :accountclubid and d.movementday = :day_
       and (d.totalquantity is distinct from :total or d.averagecost is distinct from :average);
    if (row_count = 0 and not exists(select 1 from inventory_day d
                                      where d.accountclubid = :accountclubid and d.movementday = :day_)) then
      insert into inventory_day (accountclubid, movementday, totalquantity, averagecost)
      values (:accountclubid, :day_, :total, :average);
    kept = 1;
  end
  if (day_follows = 1) then
    execute procedure inventory_day_end(:accountclubid, :day_, :average);
end
begin
  change_day = cast(from_ts as date);
  walk_day = change_day;
  old_qty = coalesce(old_qty, 0);
  old_pending = iif(old_at is null, 0, 1);

  -- The walk starts from the figures of the day before and counts what came
  -- earlier on the day of the change; a new movement after the rest of its
  -- day starts from that day's figures.
  select d.totalquantity, d.averagecost
    from inventory_day_before(:accountclubid, :change_day) d
    into :total, :average;
  start_ts = change_day;
  if (changed_id is not null and old_at is null
      and not exists(select 1
                       from inventory i
                      where i.accountclubid = :accountclubid and i.isactive = 1
                        and i.createdat >= :from_ts and i.createdat < dateadd(1 day to :change_day)
                        and i.id <> :changed_id)) then
  begin
    start_ts = from_ts;
    select d.totalquantity, d.averagecost, 1
      from inventory_day d
     where d.accountclubid = :accountclubid and d.movementday = :change_day
      into :total, :average, :day_rows;
  end
  before_change = total;
  old_total = total;

  -- A write-off records what the programme already took: it is not refused.
  checks = iif(changed_id is null, 0, 1);
  if (checks = 1 and exists(select 1 from inventory i where i.id = :changed_id and i.pointtype = 10)) then
    checks = 0;
  select c.noexpirywithsub
    from account_club ac
    inner join club c on c.id = ac.clubid
   where ac.id = :accountclubid
    into :sub_option;
  -- The takes of the lots are made again from where the walk starts, from
  -- where a lot arriving changes them, or not at all when only costs moved.
  lots_from = iif(lots = 1, start_ts, null);
  if (lots = 1 and changed_id is not null and old_at is null
      and exists(select 1 from inventory i where i.id = :changed_id and i.isactive = 1 and i.quantity > 0)) then
    execute procedure inventory_lot_arrives(:accountclubid, :changed_id, :sub_option)
      returning_values :lots_from;
  if (lots_from is not null) then
    execute procedure inventory_lots_give_back(:accountclubid, :lots_from) returning_values :uncovered_total;
  if (lots = 1 and changed_id is not null) then
    update inventory i
       set i.lotleft = iif(i.isactive = 1 and i.quantity > 0, i.lotleft, 0),
           i.openexpiry = iif(i.isactive = 1 and i.quantity > 0, i.openexpiry, null),
           i.uncovered = iif(i.isactive = 1 and i.quantity < 0, i.uncovered, 0),
           i.uncoveredat = iif(i.isactive = 1 and i.quantity < 0, i.uncoveredat, null)
     where i.id = :changed_id
       and ((not (i.isactive = 1 and i.quantity > 0) and (i.lotleft <> 0 or i.openexpiry is not null))
            or (not (i.isactive = 1 and i.quantity < 0) and (i.uncovered <> 0 or i.uncoveredat is not null)));

  for select s.id, s.createdat, s.quantity, s.follows, s.totalquantity, s.averagecost,
             s.pointtype, s.lotid, s.expiresat, s.lotleft, s.openexpiry, s.uncovered
        from inventory_steps(:accountclubid, :start_ts, null, :total, :average) s
        into :movement_id, :moment, :qty, :follows, :total_after, :average_after,
             :point_type, :lot_id, :expires_at, :lot_left, :open_expiry, :stored_uncovered do
  begin
    if (moment >= lots_from and qty > 0) then
    begin
      open_key = iif(sub_option = 1, inventory_lot_open_key(:accountclubid, :expires_at),
                     coalesce(expires_at, date '9999-12-31'));
      if (lot_left <> qty or open_expiry is distinct from open_key) then
        update inventory i set i.lotleft = :qty, i.openexpiry = :open_key where i.id = :movement_id;
      if (uncovered_total > 0.0000005) then
      begin
        execute procedure inventory_lot_repay(:accountclubid, :movement_id, :moment, :qty)
          returning_values :repaid;
        uncovered_total = uncovered_total - repaid;
      end
    end
    else if (moment >= lots_from and qty < 0) then
    begin
      execute procedure inventory_lot_take(:accountclubid, :movement_id, :moment, -qty,
                                           iif(point_type = 10, lot_id, null))
        returning_values :still_uncovered;
      if (still_uncovered <> stored_uncovered) then
        update inventory i
           set i.uncovered = :still_uncovered,
               i.uncoveredat = iif(:still_uncovered > 0, i.createdat, null)
         where i.id = :movement_id;
      uncovered_total = uncovered_total + still_uncovered;
    end

    if (moment < from_ts) then
    begin
      total = total_after;
      average = average_after;
      before_change = total;
      old_total = total;
      day_rows = 1;
      continue;
    end
    day_ = cast(moment as date);
    if (day_ <> walk_day) then
    begin
      execute procedure close_day(:accountclubid, :walk_day, :total, :average, :day_rows, :day_follows)
        returning_values :kept;
      days_kept = days_kept + kept;
      -- the day of the change counts whole: checked once its last movement is known
      if (change_day_checked = 0) then
      begin
        change_day_checked = 1;
        if (checks = 1 and total < -0.0000005 and total < before_change - 0.0000005) then
        begin
          short_day = change_day;
          short_have = before_change;
          short_need = before_change - total;
          short_pending = 1;
        end
      end
      walk_day = day_;
      day_follows = follows;
    end
    else if (follows = 1) then
      day_follows = 1;
    day_rows = 1;
    -- where the changed movement stood before, in the order of the walk
    if (old_pending = 1) then
      if (old_at < moment or (old_at = moment and (old_qty > qty
          or (old_qty = qty and changed_id < movement_id)))) then
      begin
        old_total = old_total + old_qty;
        old_pending = 0;
      end
    total = total_after;
    average = average_after;

    if (movement_id is distinct from changed_id) then
    begin
      old_total = old_total + qty;
      before_change = old_total;
      -- a later movement short of what it had, and the first one that has it again
      if (checks = 1 and day_ > change_day
          and (total < -0.0000005 or short_pending = 1)) then
      begin
        if (total < -0.0000005 and total < before_change - 0.0000005) then
        begin
          if (short_day is null) then
          begin
            short_day = day_;
            short_have = before_change;
            short_need = before_change - total;
          end
          arrive_day = null;
          short_pending = 1;
        end
        else if (short_pending = 1) then
        begin
          arrive_day = day_;
          short_pending = 0;
        end
      end
    end
  end
  execute procedure close_day(:accountclubid, :walk_day, :total, :average, :day_rows, :day_follows)
    returning_values :kept;
  days_kept = days_kept + kept;
  -- a day left without movements loses its figures; a new movement empties no day
  if (old_at is not null or changed_id is null) then
    if (days_kept <> (select count(*) from inventory_day d
                       where d.accountclubid = :accountclubid and d.movementday >= :change_day)) then
      delete from inventory_day d
       where d.accountclubid = :accountclubid and d.movementday >= :change_day
         and not exists(select 1
                          from inventory i
                         where i.accountclubid = d.accountclubid and i.isactive = 1
                           and i.createdat >= d.movementday
                           and i.createdat < dateadd(1 day to d.movementday));

  if (checks = 1 and change_day_checked = 0
      and total < -0.0000005 and total < before_change - 0.0000005) then
  begin
    short_day = change_day;
    short_have = before_change;
    short_need = before_change - total;
  end

  if (short_day is not null) then
  begin
    select trim(c.name) || ' - ' || trim(a.name)
      from account_club ac
      inner join club c on c.id = ac.clubid
      inner join account a on a.id = ac.accountid
     where ac.id = :accountclubid
      into :membership_name;
    exception inventory_short
      '<short|' || short_day || '|' || cast(short_have as numeric(18,3)) || '|'
      || cast(short_need as numeric(18,3)) || '|' || coalesce(arrive_day, '') || '|'
      || coalesce(membership_name, '') || '|short>';
  end
end^

-- The change of the movement changed_id (inserted, changed, deactivated or
-- deleted) walks its membership from the moment from_ts on, checking the
-- balances against those before the change (old_at and old_qty: where and
-- how much it counted before, see inventory_walk), then walks again every
-- membership whose figures that walk moved (rules at the top of this file):
-- their costs, not their lots.
-- The inventory triggers do nothing while the context variable
-- INVENTORY_RECOMPUTE is set, so the updates of the walk do not recurse. The
-- variable is cleared on the way out, also when an error passes through.
create or alter procedure inventory_change (accountclubid varchar(36), from_ts timestamp, changed_id varchar(36),
                                   old_at timestamp, old_qty double precision)
as
declare next_club varchar(36);
declare next_ts timestamp;
declare walks integer = 0;
declare dummy integer;
begin
  if (accountclubid is null or from_ts is null) then
    exit;
  dummy = rdb$set_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE', '1');
  execute procedure inventory_walk(:accountclubid, :from_ts, :changed_id, :old_at, :old_qty, 1);
  while (1 = 1) do
  begin
    next_club = null;
    select first 1 f.accountclubid, f.from_ts
      from inventory_follow_up f
     order by f.from_ts
      into :next_club, :next_ts;
    if (next_club is null) then
      leave;
    select min(f.from_ts) from inventory_follow_up f where f.accountclubid = :next_club
      into :next_ts;
    delete from inventory_follow_up f where f.accountclubid = :next_club;
    walks = walks + 1;
    if (walks > 100000) then
      exception inventory_short 'inventory_change: transfers that cost each other without end';
    execute procedure inventory_walk(:next_club, :next_ts, null, null, null, 0);
  end
  dummy = rdb$set_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE', null);

  when any do
  begin
    dummy = rdb$set_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE', null);
    exception;
  end
end^

set term ; ^

commit;

set term ^ ;

-- The lots of a membership take their real expiry again (a subscription plan
-- or the club's option changed), and the membership is walked from from_ts.
create or alter procedure inventory_lots_reexpire (accountclubid varchar(36), from_ts timestamp)
as
declare dummy integer;
begin
  dummy = rdb$set_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE', '1');
  update inventory i
     set i.openexpiry = inventory_lot_open_key(i.accountclubid, i.expiresat)
   where i.accountclubid = :accountclubid and i.openexpiry >= date '0001-01-01'
     and i.openexpiry is distinct from inventory_lot_open_key(i.accountclubid, i.expiresat);
  execute procedure inventory_change(:accountclubid, coalesce(:from_ts, timestamp '0001-01-01 00:00:00'),
                                     null, null, null);
end^

-- The club's validity changed and the user applies it to the lots that still
-- hold points: each takes its expiry again from its day, membership by
-- membership in id order.
create or alter procedure club_lots_revalidate (clubid varchar(36))
as
declare accountclubid varchar(36);
declare first_ts timestamp;
declare dummy integer;
begin
  for select ac.id from account_club ac where ac.clubid = :clubid order by ac.id into :accountclubid do
  begin
    dummy = rdb$set_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE', '1');
    first_ts = null;
    select min(i.createdat)
      from inventory i
     where i.accountclubid = :accountclubid and i.openexpiry >= date '0001-01-01'
      into :first_ts;
    update inventory i
       set i.expiresat = inventory_lot_due(i.accountclubid, i.pointtype, i.createdat)
     where i.accountclubid = :accountclubid and i.openexpiry >= date '0001-01-01'
       and i.expiresat is distinct from inventory_lot_due(i.accountclubid, i.pointtype, i.createdat);
    dummy = rdb$set_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE', null);
    if (first_ts is not null) then
      execute procedure inventory_lots_reexpire(:accountclubid, :first_ts);
  end
end^

-- A movement without a moment takes the moment of its batch (a transfer
-- credit left undated arrives with the transfer), else the present one. A lot
-- without an expiry takes the club's rule; a movement that is not a lot has
-- none. The lot figures start as those of a lot nothing has taken from yet.
create or alter trigger inventory_bi for inventory active before insert position 0
as
begin
  if (new.createdat is null) then
    new.createdat = coalesce((select b.createdat from batch b where b.id = new.batchid), current_timestamp);
  new.movementday = cast(cast(new.createdat as date) as timestamp);
  if (new.isactive is null) then
    new.isactive = 1;
  if (new.quantity > 0) then
  begin
    if (new.expiresat is null) then
      new.expiresat = inventory_lot_due(new.accountclubid, new.pointtype, new.createdat);
  end
  else
    new.expiresat = null;
  new.lotleft = iif(new.isactive = 1 and new.quantity > 0, new.quantity, 0);
  new.openexpiry = iif(new.isactive = 1 and new.quantity > 0,
                       inventory_lot_open_key(new.accountclubid, new.expiresat), null);
  new.uncovered = 0;
  new.uncoveredat = null;
end^

-- The after-update trigger walks the membership when something that counts
-- has changed.
create or alter trigger inventory_bu for inventory active before update position 0
as
begin
  if (rdb$get_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE') is not null) then
    exit;
  if (new.createdat is null) then
    new.createdat = old.createdat;
  new.movementday = cast(cast(new.createdat as date) as timestamp);
  if (new.isactive is null) then
    new.isactive = old.isactive;
  -- the lot figures are the walk's
  new.lotleft = old.lotleft;
  new.openexpiry = old.openexpiry;
  new.uncovered = old.uncovered;
  new.uncoveredat = old.uncoveredat;
  -- a blank expiry follows the club's rule, and so does one that did when the lot moves
  if (new.quantity > 0) then
  begin
    if (new.expiresat is null
        or (new.createdat <> old.createdat
            and new.expiresat = old.expiresat
            and old.expiresat = inventory_lot_due(old.accountclubid, old.pointtype, old.createdat))) then
      new.expiresat = inventory_lot_due(new.accountclubid, new.pointtype, new.createdat);
  end
  else
    new.expiresat = null;
end^

create or alter trigger inventory_au for inventory active after update position 0
as
begin
  if (rdb$get_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE') is not null) then
    exit;

  if (new.accountclubid is distinct from old.accountclubid) then
  begin
    if (old.isactive = 1) then
      execute procedure inventory_change(old.accountclubid, old.createdat, old.id, old.createdat, old.quantity);
    if (new.isactive = 1) then
      execute procedure inventory_change(new.accountclubid, new.createdat, new.id, null, null);
  end
  else if (new.createdat is distinct from old.createdat
           or new.quantity is distinct from old.quantity
           or new.cost is distinct from old.cost
           or new.isactive is distinct from old.isactive
           or new.expiresat is distinct from old.expiresat
           or new.lotid is distinct from old.lotid) then
    execute procedure inventory_change(new.accountclubid, minvalue(old.createdat, new.createdat), new.id,
                                       iif(old.isactive = 1, old.createdat, null), old.quantity);

  -- A deactivated or re-pointed credit movement frees its scheduled credit.
  if (new.signaturepointid is distinct from old.signaturepointid
      or new.isactive is distinct from old.isactive) then
  begin
    update aclub_signature_point_dates d set d.inventoryid = null where d.inventoryid = new.id;
    if (new.isactive = 1 and new.signaturepointid is not null) then
      execute procedure signature_credit_link(new.id, new.signaturepointid, new.movementday);
  end
end^

-- Where the club keeps points while a subscription runs, a subscription plan
-- that changes moves the expiry of the membership's lots.
create or alter trigger aclub_signature_point_lots for aclub_signature_point
  active after insert or update or delete position 1
as
begin
  if (coalesce(new.pointtype, 0) <> 1 and coalesce(old.pointtype, 0) <> 1) then
    exit;
  if (updating and new.accountclubid = old.accountclubid
      and new.pointtype is not distinct from old.pointtype
      and new.startsat is not distinct from old.startsat
      and new.endsat is not distinct from old.endsat
      and new.interval is not distinct from old.interval
      and new.daypoint is not distinct from old.daypoint) then
    exit;
  if (new.accountclubid is not null
      and exists(select 1
                   from account_club ac
                   inner join club c on c.id = ac.clubid
                  where ac.id = new.accountclubid and c.noexpirywithsub = 1)) then
    execute procedure inventory_lots_reexpire(new.accountclubid,
                                              minvalue(coalesce(new.startsat, old.startsat),
                                                       coalesce(old.startsat, new.startsat)));
  if (old.accountclubid is distinct from new.accountclubid
      and exists(select 1
                   from account_club ac
                   inner join club c on c.id = ac.clubid
                  where ac.id = old.accountclubid and c.noexpirywithsub = 1)) then
    execute procedure inventory_lots_reexpire(old.accountclubid, old.startsat);
end^

-- The option of keeping points while a subscription runs moves the expiry of
-- the lots of every membership with a subscription plan.
create or alter trigger club_au_lots for club active after update position 0
as
declare accountclubid varchar(36);
declare from_ts timestamp;
begin
  if (new.noexpirywithsub is not distinct from old.noexpirywithsub) then
    exit;
  for select ac.id, (select min(s.startsat)
                       from aclub_signature_point s
                      where s.accountclubid = ac.id and s.pointtype = 1)
        from account_club ac
       where ac.clubid = new.id
       order by ac.id
        into :accountclubid, :from_ts do
    if (from_ts is not null) then
      execute procedure inventory_lots_reexpire(:accountclubid, :from_ts);
end^

set term ; ^

-- The uses of the lots: kept by the walk's lot routines alone.
grant select, insert, update, delete on inventory_lot_use to procedure inventory_lots_give_back;
grant select, insert, update, delete on inventory_lot_use to procedure inventory_lot_use_of;

commit;

set term ^ ;

-- Every lot starts whole and never expires; the walk of each membership then
-- takes its outgoing movements from its lots.
execute block
as
declare membership varchar(36);
declare dummy integer;
begin
  dummy = rdb$set_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE', '1');
  update inventory i
     set i.lotleft = i.quantity, i.openexpiry = date '9999-12-31'
   where i.isactive = 1 and i.quantity > 0;
  for select ac.id from account_club ac order by ac.id into :membership do
    execute procedure inventory_recompute(:membership, timestamp '0001-01-01 00:00');
end^

set term ; ^
