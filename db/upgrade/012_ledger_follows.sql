/*
  012_ledger_follows.sql - version 11 to 12: each movement of the ledger
  holds the balance and average after itself, in the order of the walk; a
  change that leaves a membership short of points is refused; sales and
  transfer credits costed from an average follow it when a change before
  them moves it. Every membership is walked again at the end.
*/

create or alter exception inventory_short 'Saldo de pontos insuficiente';

-- Memberships a walk of the ledger has to walk again from a moment, and the
-- finished sales whose cost a walk changed, with the cost they had: both
-- live only as long as the writing transaction (030_procedures.sql).
create global temporary table inventory_follow_up (
  accountclubid  varchar(36) not null,
  from_ts        timestamp not null
) on commit delete rows;

create global temporary table sale_cost_change (
  salesid        varchar(36) not null,
  old_totalcost  numeric(18,2),
  constraint pk_sale_cost_change primary key (salesid)
) on commit delete rows;

create index ix_inventory_ac_type_createdat on inventory (accountclubid, pointtype, createdat);

commit;

set term ^ ;

-- Prices, cost and profit of the lines of one sale from their costs and the
-- payments of the sale, as the sale screen works them out: receipts make the
-- total, fees join the cost of the lines, and the receipts net of fees are shared
-- among the lines by their cost (by their quantity when they cost nothing),
-- each share cut down to the cent and the cents left over to the largest
-- remainders. A finished sale whose cost changes is noted in sale_cost_change.
create or alter procedure sale_reprice (salesid varchar(36))
as
declare old_cost numeric(18,2);
declare finishedat timestamp;
declare receipts numeric(18,2);
declare fees numeric(18,2);
declare lines_cost numeric(18,2);
declare new_cost numeric(18,2);
declare weight_sum double precision;
declare whole double precision;
declare exact_sum double precision = 0;
declare given bigint = 0;
declare left_over bigint;
declare line_id varchar(36);
declare exact double precision;
begin
  select s.totalcost, s.finishedat
    from sales s
   where s.id = :salesid
    into :old_cost, :finishedat;

  select coalesce(sum(iif(p.kind = 1, sp.amount, 0)), 0),
         coalesce(sum(iif(p.kind = 2, sp.amount, 0)), 0)
    from sales_payment sp
    inner join plan_type p on p.id = sp.planid
   where sp.salesid = :salesid
    into :receipts, :fees;

  select coalesce(sum(m.totalcost), 0)
    from sales_miles m
   where m.salesid = :salesid
    into :lines_cost;
  select sum(iif(:lines_cost = 0, m.quantity, m.totalcost * 100))
    from sales_miles m
   where m.salesid = :salesid
    into :weight_sum;
  new_cost = lines_cost + fees;

  update sales s set s.totalcost = :new_cost where s.id = :salesid;
  if (finishedat is not null and old_cost is distinct from new_cost
      and not exists(select 1 from sale_cost_change c where c.salesid = :salesid)) then
    insert into sale_cost_change (salesid, old_totalcost) values (:salesid, :old_cost);

  if (coalesce(weight_sum, 0) = 0) then
  begin
    update sales_miles m set m.price = 0, m.profit = -m.totalcost where m.salesid = :salesid;
    exit;
  end
  whole = (receipts - fees) * 100;
  if (lines_cost <> 0) then
    whole = whole * lines_cost / new_cost;

  -- each line its share cut down to the cent
  for select m.id, :whole * iif(:lines_cost = 0, m.quantity, m.totalcost * 100) / :weight_sum
        from sales_miles m
       where m.salesid = :salesid
        into :line_id, :exact do
  begin
    exact_sum = exact_sum + exact;
    given = given + floor(exact);
  end
  left_over = cast(money_of(exact_sum / 100) * 100 as bigint) - given;

  -- the cents left over, one each to the largest remainders
  for select x.id, x.exact
        from (select m.id, :whole * iif(:lines_cost = 0, m.quantity, m.totalcost * 100) / :weight_sum exact
                from sales_miles m
               where m.salesid = :salesid) x
       order by x.exact - floor(x.exact) desc, x.id
        into :line_id, :exact do
  begin
    update sales_miles m
       set m.price = (floor(:exact) + iif(:left_over > 0, 1, 0)) / 100.00
     where m.id = :line_id;
    left_over = left_over - 1;
  end
  update sales_miles m set m.profit = m.price - m.totalcost where m.salesid = :salesid;
end^

-- The lines of a sale of one membership take its new cost per 1K.
create or alter procedure sale_cost_follow (salesid varchar(36), accountclubid varchar(36), cost double precision)
as
begin
  update sales_miles m
     set m.cost = :cost, m.totalcost = money_of(:cost * m.quantity)
   where m.salesid = :salesid and m.accountclubid = :accountclubid;
  execute procedure sale_reprice(:salesid);
end^

-- The credits of a transfer costed from the average of the source follow when
-- that average moves by delta for the out_quantity K taken from the source:
-- the destination credit carries its part without the source bonus, the
-- source bonus credited back carries the rest (the rule of the batch).
create or alter procedure transfer_cost_follow (batchid varchar(36), out_quantity double precision, delta double precision)
as
declare quantity double precision;
declare bonus_source double precision;
declare destination varchar(36);
declare source_ varchar(36);
declare credit_id varchar(36);
declare credit_club varchar(36);
declare credit_at timestamp;
declare point_type smallint;
begin
  select b.quantity, coalesce(b.bonussource, 0), b.accountclubid, b.accountclubsourceid
    from batch b
   where b.id = :batchid
    into :quantity, :bonus_source, :destination, :source_;
  if (coalesce(quantity, 0) = 0) then
    exit;
  for select i.id, i.accountclubid, i.createdat, i.pointtype
        from inventory i
       where i.batchid = :batchid and i.isactive = 1 and i.quantity > 0
        into :credit_id, :credit_club, :credit_at, :point_type do
  begin
    if (point_type = 2 and credit_club = destination) then
      update inventory i
         set i.cost = i.cost + (1 - :bonus_source / 100) * :out_quantity * :delta / :quantity
       where i.id = :credit_id;
    else if (point_type = 3 and credit_club = source_ and bonus_source > 0) then
      update inventory i
         set i.cost = i.cost + :out_quantity * :delta / :quantity
       where i.id = :credit_id;
    else
      credit_at = null;
    if (credit_at is not null) then
      insert into inventory_follow_up (accountclubid, from_ts) values (:credit_club, :credit_at);
  end
end^

-- At the end of a day of one membership: its sales and transfers out take
-- the average of the end of that day, and what was derived from them follows.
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
       where i.accountclubid = :accountclubid and i.pointtype in (2, 6)
         and i.createdat >= :day_ and i.createdat < dateadd(1 day to :day_)
         and i.isactive = 1 and i.quantity < 0
         and (i.salesid is not null or (i.batchid is not null and i.pointtype = 2))
         and i.cost is distinct from :average
        into :movement_id, :old_cost, :quantity, :salesid, :batchid do
  begin
    update inventory i set i.cost = :average where i.id = :movement_id;
    if (salesid is not null) then
      execute procedure sale_cost_follow(:salesid, :accountclubid, :average);
    else
      execute procedure transfer_cost_follow(:batchid, -quantity, average - old_cost);
  end
end^

-- One walk through the active movements of one membership from the moment
-- from_ts on (rules at the top of 030_procedures.sql). changed_id names the movement
-- whose change started the walk; with it the balances are checked.
create or alter procedure inventory_walk (accountclubid varchar(36), from_ts timestamp, changed_id varchar(36))
as
declare total double precision = 0;
declare average double precision = 0;
declare before_change double precision;
declare movement_id varchar(36);
declare moment timestamp;
declare qty double precision;
declare cost double precision;
declare stored_total double precision;
declare day_ date;
declare walk_day date;
declare change_day date;
declare short_day date;
declare short_have double precision;
declare short_need double precision;
declare short_pending smallint = 0;
declare change_day_checked smallint = 0;
declare arrive_day date;
declare membership_name varchar(200);
begin
  -- the last moment by the index, then its last movement in the order of the walk
  select first 1 i.createdat
    from inventory i
   where i.accountclubid = :accountclubid and i.isactive = 1 and i.createdat < :from_ts
   order by i.createdat desc
    into :moment;
  select first 1 i.totalquantity, i.averagecost
    from inventory i
   where i.accountclubid = :accountclubid and i.isactive = 1 and i.createdat = :moment
   order by i.quantity, i.id desc
    into :total, :average;
  total = coalesce(total, 0);
  average = coalesce(average, 0);
  before_change = total;
  change_day = cast(from_ts as date);
  walk_day = change_day;

  for select i.id, i.createdat, coalesce(i.quantity, 0), coalesce(i.cost, 0), i.totalquantity
        from inventory i
       where i.accountclubid = :accountclubid and i.isactive = 1 and i.createdat >= :from_ts
       order by i.createdat, i.quantity desc, i.id
        into :movement_id, :moment, :qty, :cost, :stored_total do
  begin
    day_ = cast(moment as date);
    if (day_ <> walk_day) then
    begin
      execute procedure inventory_day_end(:accountclubid, :walk_day, :average);
      walk_day = day_;
    end
    -- the day of the change counts whole: checked once its last movement is known
    if (changed_id is not null and day_ > change_day and change_day_checked = 0) then
    begin
      change_day_checked = 1;
      if (total < -0.0000005 and total < before_change - 0.0000005) then
      begin
        short_day = change_day;
        short_have = before_change;
        short_need = before_change - total;
        short_pending = 1;
      end
    end

    average = inventory_average(total, average, qty, cost);
    total = total + qty;
    update inventory i
       set i.totalquantity = :total, i.averagecost = :average
     where i.id = :movement_id
       and (i.totalquantity is distinct from :total or i.averagecost is distinct from :average);

    if (movement_id is distinct from changed_id) then
    begin
      before_change = coalesce(stored_total, 0);
      if (changed_id is not null and day_ > change_day) then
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
  execute procedure inventory_day_end(:accountclubid, :walk_day, :average);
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
-- balances, then walks again every membership whose figures that walk moved
-- (rules at the top of 030_procedures.sql).
-- The inventory triggers do nothing while the context variable
-- INVENTORY_RECOMPUTE is set, so the updates of the walk do not recurse. The
-- variable is cleared on the way out, also when an error passes through.
create or alter procedure inventory_change (accountclubid varchar(36), from_ts timestamp, changed_id varchar(36))
as
declare next_club varchar(36);
declare next_ts timestamp;
declare walks integer = 0;
declare dummy integer;
begin
  if (accountclubid is null or from_ts is null) then
    exit;
  dummy = rdb$set_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE', '1');
  execute procedure inventory_walk(:accountclubid, :from_ts, :changed_id);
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
    execute procedure inventory_walk(:next_club, :next_ts, null);
  end
  dummy = rdb$set_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE', null);

  when any do
  begin
    dummy = rdb$set_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE', null);
    exception;
  end
end^

-- Recomputes totalquantity and averagecost of the active movements of one
-- membership from the moment from_ts on, and what follows from them, with no
-- change to check (a whole membership walked again).
create or alter procedure inventory_recompute (accountclubid varchar(36), from_ts timestamp)
as
begin
  execute procedure inventory_change(:accountclubid, :from_ts, null);
end^

-- For every membership, its last active movement at the given moment
-- (null when it has none by then).
create or alter procedure accountclub_inventory (moment timestamp)
returns (accountclubid varchar(36), inventoryid varchar(36))
as
declare last_moment timestamp;
begin
  for select ac.id from account_club ac into :accountclubid do
  begin
    inventoryid = null;
    last_moment = null;
    select first 1 i.createdat
      from inventory i
     where i.accountclubid = :accountclubid
       and i.isactive = 1
       and i.createdat <= :moment
     order by i.createdat desc
      into :last_moment;
    select first 1 i.id
      from inventory i
     where i.accountclubid = :accountclubid
       and i.isactive = 1
       and i.createdat = :last_moment
     order by i.quantity, i.id desc
      into :inventoryid;
    suspend;
  end
end^

-- A movement without a moment takes the moment of its batch (a transfer
-- credit left undated arrives with the transfer), else the present one.
-- The running columns are set by the walk (inventory_change).
create or alter trigger inventory_bi for inventory active before insert position 0
as
begin
  if (new.createdat is null) then
    new.createdat = coalesce((select b.createdat from batch b where b.id = new.batchid), current_timestamp);
  new.movementday = cast(cast(new.createdat as date) as timestamp);
  if (new.isactive is null) then
    new.isactive = 1;
end^

create or alter trigger inventory_ai for inventory active after insert position 0
as
begin
  if (rdb$get_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE') is not null) then
    exit;
  if (new.isactive = 1) then
  begin
    execute procedure inventory_change(new.accountclubid, new.createdat, new.id);
    if (new.signaturepointid is not null) then
      execute procedure signature_credit_link(new.id, new.signaturepointid, new.movementday);
  end
end^

-- The program writes back the running columns it read: keep the stored
-- ones, the after-update trigger recomputes when something that counts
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
  new.totalquantity = old.totalquantity;
  new.averagecost = old.averagecost;
end^

create or alter trigger inventory_au for inventory active after update position 0
as
begin
  if (rdb$get_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE') is not null) then
    exit;

  if (new.accountclubid is distinct from old.accountclubid) then
  begin
    if (old.isactive = 1) then
      execute procedure inventory_change(old.accountclubid, old.createdat, old.id);
    if (new.isactive = 1) then
      execute procedure inventory_change(new.accountclubid, new.createdat, new.id);
  end
  else if (new.createdat is distinct from old.createdat
           or new.quantity is distinct from old.quantity
           or new.cost is distinct from old.cost
           or new.isactive is distinct from old.isactive) then
    execute procedure inventory_change(new.accountclubid, minvalue(old.createdat, new.createdat), new.id);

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
    execute procedure inventory_change(old.accountclubid, old.createdat, old.id);
end^

set term ; ^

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
