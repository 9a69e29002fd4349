/*
  016_ledger_days.sql - version 15 to 16: the points ledger keeps its
  running balance and average cost per membership and day; a movement's
  own figures are worked out when read, so a movement dated before later
  ones rewrites the figures of the later days, not the later movements.
  The walk and the triggers that call it let go of the stored columns
  first, which then give way to columns worked out on read. Every
  membership is walked at the end to keep its days.
*/

-- The running balance and average cost of a membership at the end of each
-- day it has active movements: the walk keeps them, and a movement's own
-- figures are worked out from the day before (030_procedures.sql).
create table inventory_day (
  accountclubid  varchar(36) not null,
  movementday    date not null,
  totalquantity  double precision not null,
  averagecost    double precision not null,
  constraint pk_inventory_day primary key (accountclubid, movementday)
    using descending index pk_inventory_day
);

commit;

set term ^ ;

-- The triggers stop calling the walk while its parameters change.
create or alter trigger inventory_ai for inventory active after insert position 0
as
begin
end^

create or alter trigger inventory_au for inventory active after update position 0
as
begin
end^

create or alter trigger inventory_ad for inventory active after delete position 0
as
begin
end^

create or alter procedure inventory_recompute (accountclubid varchar(36), from_ts timestamp)
as
begin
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

-- The active movements of one membership from the moment from_ts up to
-- to_ts (no bound where null) in the order of the walk, each with the
-- running balance and average cost per 1K after it, starting from the
-- balance total and average before from_ts (rules at the top of this file).
-- follows is 1 for a sale or transfer out whose cost follows the average.
create or alter procedure inventory_steps (accountclubid varchar(36), from_ts timestamp, to_ts timestamp,
                                  total double precision, average double precision)
returns (id varchar(36), createdat timestamp, quantity double precision,
         follows smallint, totalquantity double precision, averagecost double precision)
as
declare cost double precision;
begin
  totalquantity = coalesce(total, 0);
  averagecost = coalesce(average, 0);
  from_ts = coalesce(from_ts, timestamp '0001-01-01 00:00:00');
  to_ts = coalesce(to_ts, timestamp '9999-12-31 23:59:59');
  for select i.id, i.createdat, coalesce(i.quantity, 0), coalesce(i.cost, 0),
             iif(i.quantity < 0 and (i.salesid is not null or (i.batchid is not null and i.pointtype = 2)), 1, 0)
        from inventory i
       where i.accountclubid = :accountclubid and i.isactive = 1
         and i.createdat >= :from_ts and i.createdat <= :to_ts
       order by i.createdat, i.quantity desc, i.id
        into :id, :createdat, :quantity, :cost, :follows do
  begin
    if (quantity > 0) then
      averagecost = iif(totalquantity > 0.000000001,
                        (totalquantity * averagecost + quantity * cost) / (totalquantity + quantity),
                        cost);
    totalquantity = totalquantity + quantity;
    suspend;
  end
end^

-- The balance and average cost per 1K of a membership at the end of the
-- last day before day_ with movements (zeros when there is none).
create or alter procedure inventory_day_before (accountclubid varchar(36), day_ date)
returns (totalquantity double precision, averagecost double precision)
as
begin
  totalquantity = 0;
  averagecost = 0;
  select first 1 d.totalquantity, d.averagecost
    from inventory_day d
   where d.accountclubid = :accountclubid and d.movementday < :day_
   order by d.accountclubid desc, d.movementday desc
    into :totalquantity, :averagecost;
  suspend;
end^

-- One walk through the active movements of one membership from the moment
-- from_ts on (rules at the top of this file). It keeps the figures of every
-- day it walks; the movements themselves are not written. changed_id names
-- the movement whose change started the walk; with it the balances are
-- checked against those before the change, which counted that movement at
-- old_at with old_qty (old_at null: it did not count in this membership).
create or alter procedure inventory_walk (accountclubid varchar(36), from_ts timestamp, changed_id varchar(36),
                                 old_at timestamp, old_qty double precision)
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

  for select s.id, s.createdat, s.quantity, s.follows, s.totalquantity, s.averagecost
        from inventory_steps(:accountclubid, :start_ts, null, :total, :average) s
        into :movement_id, :moment, :qty, :follows, :total_after, :average_after do
  begin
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
        if (changed_id is not null and total < -0.0000005 and total < before_change - 0.0000005) then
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
      if (changed_id is not null and day_ > change_day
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

  if (changed_id is not null and change_day_checked = 0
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
-- membership whose figures that walk moved (rules at the top of this file).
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
  execute procedure inventory_walk(:accountclubid, :from_ts, :changed_id, :old_at, :old_qty);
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
    execute procedure inventory_walk(:next_club, :next_ts, null, null, null);
  end
  dummy = rdb$set_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE', null);

  when any do
  begin
    dummy = rdb$set_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE', null);
    exception;
  end
end^

-- Recomputes the kept figures of one membership from the moment from_ts on,
-- and what follows from them, with no change to check (a whole membership
-- walked again).
create or alter procedure inventory_recompute (accountclubid varchar(36), from_ts timestamp)
as
begin
  execute procedure inventory_change(:accountclubid, :from_ts, null, null, null);
end^

create or alter trigger inventory_ai for inventory active after insert position 0
as
begin
  if (rdb$get_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE') is not null) then
    exit;
  if (new.isactive = 1) then
  begin
    execute procedure inventory_change(new.accountclubid, new.createdat, new.id, null, null);
    if (new.signaturepointid is not null) then
      execute procedure signature_credit_link(new.id, new.signaturepointid, new.movementday);
  end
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
           or new.isactive is distinct from old.isactive) then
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

create or alter trigger inventory_ad for inventory active after delete position 0
as
begin
  if (rdb$get_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE') is not null) then
    exit;
  if (old.isactive = 1) then
    execute procedure inventory_change(old.accountclubid, old.createdat, old.id, old.createdat, old.quantity);
end^

set term ; ^

-- The figures of the points ledger per day: kept by the walk alone.
grant select, insert, update, delete on inventory_day to procedure inventory_walk;

commit;

drop function inventory_average;

alter table inventory
  drop totalquantity,
  drop averagecost;

commit;

set term ^ ;

-- The running balance (which = 0) or average cost per 1K (which = 1) of the
-- membership of a movement just after it in the order of the walk: the
-- figures kept for its day when it is the last of that day, else those of
-- the day before and the active movements of its day up to it. An inactive
-- movement reads the figures where it stands.
create or alter function inventory_figure (movement_id varchar(36), which smallint) returns double precision
as
declare accountclubid varchar(36);
declare moment timestamp;
declare own_qty double precision;
declare day_ date;
declare total double precision;
declare average double precision;
declare row_id varchar(36);
declare row_moment timestamp;
declare qty double precision;
declare total_after double precision;
declare average_after double precision;
begin
  select i.accountclubid, i.createdat, coalesce(i.quantity, 0)
    from inventory i
   where i.id = :movement_id
    into :accountclubid, :moment, :own_qty;
  day_ = cast(moment as date);
  -- the last of its day holds the figures kept for that day
  if (not exists(select 1
                   from inventory i
                  where i.accountclubid = :accountclubid and i.isactive = 1
                    and i.createdat >= :moment and i.createdat < dateadd(1 day to :day_)
                    and (i.createdat > :moment or i.quantity < :own_qty
                         or (i.quantity = :own_qty and i.id > :movement_id)))) then
  begin
    select d.totalquantity, d.averagecost
      from inventory_day d
     where d.accountclubid = :accountclubid and d.movementday = :day_
      into :total, :average;
    if (total is not null) then
      return iif(which = 0, total, average);
  end
  select d.totalquantity, d.averagecost
    from inventory_day_before(:accountclubid, :day_) d
    into :total, :average;
  for select s.id, s.createdat, s.quantity, s.totalquantity, s.averagecost
        from inventory_steps(:accountclubid, :day_, :moment, :total, :average) s
        into :row_id, :row_moment, :qty, :total_after, :average_after do
  begin
    if (row_moment = moment and (qty < own_qty or (qty = own_qty and row_id > movement_id))) then
      leave;
    total = total_after;
    average = average_after;
  end
  return iif(which = 0, total, average);
end^

-- The active movements of every membership from the moment from_ts on (all
-- of them when null), each with its running balance and average cost per
-- 1K: one walk per membership from the figures of the day before.
create or alter procedure inventory_ledger (from_ts timestamp)
returns (id varchar(36), totalquantity double precision, averagecost double precision)
as
declare accountclubid varchar(36);
declare first_day date;
declare total double precision;
declare average double precision;
declare moment timestamp;
begin
  first_day = cast(coalesce(from_ts, timestamp '0001-01-01 00:00:00') as date);
  for select ac.id from account_club ac into :accountclubid do
  begin
    select d.totalquantity, d.averagecost
      from inventory_day_before(:accountclubid, :first_day) d
      into :total, :average;
    for select s.id, s.createdat, s.totalquantity, s.averagecost
          from inventory_steps(:accountclubid, :first_day, null, :total, :average) s
          into :id, :moment, :totalquantity, :averagecost do
      if (from_ts is null or moment >= from_ts) then
        suspend;
  end
end^

set term ; ^

commit;

-- The running figures of a movement are worked out when read, from the
-- figures kept per day, so a change before later movements rewrites days,
-- not movements. They keep their place among the columns of the table.
alter table inventory
  add totalquantity computed by (inventory_figure(id, 0)),
  add averagecost computed by (inventory_figure(id, 1));
alter table inventory
  alter totalquantity position 9,
  alter averagecost position 11;

commit;

set term ^ ;

execute block
as
declare membership varchar(36);
begin
  for select ac.id from account_club ac order by ac.id into :membership do
    execute procedure inventory_recompute(:membership, timestamp '1900-01-01 00:00');
end^

set term ; ^
