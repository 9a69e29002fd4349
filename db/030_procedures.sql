/*
  030_procedures.sql - functions and procedures.

  Objects the program calls (names, inputs and output columns are fixed):
    kind_to_str(kind)                      -> name
    padding(number, width)                 -> padleft
    date_period(day)                       -> nextmonth
    sp_sql_insert(sql, returnField)        -> id
    accountclub_inventory(moment)          -> accountclubid, inventoryid
    ACCOUNTCLUB_PASS_COUNT(accountclubid)  -> passagercount
    accountclub_pass_count_at(accountclubid, day) -> passengers

  The rest is internal upkeep, called by the triggers of 040_triggers.sql
  and by the views of 050_views.sql.

  Running balance and average cost of the inventory (inventory_walk):
  - Only active movements count, walked in one order: createdat, then
    quantity descending (credits of a moment before its debits), then id.
    Each movement holds the balance and average after itself, so the last
    movement of a moment or of a day holds what the whole moment or day did.
  - An incoming movement (quantity > 0) brings its own cost per 1K:
    average = (balance * average + quantity * cost) / (balance + quantity).
    When the balance before it is zero or negative the average restarts at
    its cost.
  - An outgoing movement leaves at the average, so the average does not
    change. A zero quantity changes nothing.
  - A sale, the source side of a transfer or a write-off of a lot (point type
    10) takes the average at the end of its day (what a sale reads when it is
    costed). When a change before it
    moves that average, its cost follows, and so does what was derived from
    it: the lines, cost and prices of the sale (sale_reprice, the rule of
    the sale screen), or the transfer credits costed from the source
    (transfer_cost_follow), whose memberships are walked again in turn
    (inventory_follow_up). Finished sales whose cost changed are noted in
    sale_cost_change for the program to tell.
  - A change that leaves a balance below zero is refused (inventory_short):
    at the end of the day of the change and at every later movement, where the
    balance is below zero and lower than it was before the change. The
    message carries the first such day, the balance then without the
    change, what the change takes, and the day from which the balance
    would stay enough, when later movements bring it.
  - Recomputing starts from the state just before the change and walks
    forward through that membership only. It keeps the figures at the end of
    each day (inventory_day), not those of each movement: a movement's own
    figures are worked out when read (inventory_figure, inventory_steps), so
    a change before later movements rewrites their days, not them.

  Lots of points (inventory_lot_take, inventory_lot_repay), kept by the same walk:
  - Every active movement above zero is a lot. A new lot without expiresat
    takes its day plus the club's months (inventory_lot_due): the bonus
    validity for bonus types 3 and 4, the base validity for every other
    type; 0 months: it never expires. The day it really expires
    (inventory_lot_expiry) moves past a subscription of the membership that
    runs on it, in a club whose points do not expire with one.
  - An outgoing movement takes its K from the lots before it in the order of
    the walk whose expiry is after its day, the one expiring first first,
    lots that never expire last, lots expiring the same day in the order of
    the walk. A loss that names a lot (lotid) takes from that lot only. What
    the lots cannot give stays uncovered on the movement; the next lots pay
    the oldest uncovered K first.
  - Lots decide which K leave and when they expire, never their cost.
  - For each membership: the sum of lotleft minus the sum of uncovered is the
    balance after its last movement.
  - A walk from a moment gives back the uses made from that moment on
    (inventory_lots_give_back) and makes them again; lots and movements are
    written only where their figures change.

  Scheduled credits of a plan (signature_point_calendar):
  - Subscription (pointtype 1): one credit a month on daypoint, from
    startsat to endsat, both included. The first credit is the first
    daypoint on or after startsat. Without endsat, twelve credits.
  - Bonus (any other pointtype): interval is a list of month offsets
    counted from the month of startsat, separated by commas (or
    semicolons), each a number or a range a-b, both ends included.
    1-3 credits one, two and three months after the start month.
    3,6,9 credits three, six and nine months after it. 0 is the
    start month itself. Spaces are ignored, a range written backwards
    counts as its two ends swapped, unreadable parts are skipped.
    The credit falls on daypoint of that month, never before startsat,
    and never after endsat when endsat is set.
  - In both: a daypoint of 0 or outside 1..31 means the day of startsat,
    a day beyond the end of a shorter month means its last day, and at
    most 600 months are looked at.
  - A registered movement (inventory.signaturepointid set, active) is linked
    to the pending credit of its plan whose day is nearest to its
    movementday, the earlier credit on a tie. Deactivating the movement
    makes the credit pending again.
*/

-- A change that would leave a membership short of points (inventory_walk).
create exception inventory_short 'Saldo de pontos insuficiente';

set term ^ ;

/* ------------------------------------------------------------------ helpers */

-- Key for rows the database makes itself, shaped like the keys of the program.
create function new_key returns varchar(36)
as
begin
  return lower(uuid_to_char(gen_uuid()));
end^

-- An amount kept in a double as the exact amount it stands for: the decimal
-- text of the double, rounded half to even at the cent.
create function money_of (x double precision) returns numeric(18,2)
as
declare d numeric(18,6);
declare c bigint;
declare r numeric(18,6);
begin
  if (x is null) then
    return null;
  if (abs(x) < 0.005) then
    return 0;
  if (abs(x) >= 9e12) then
    return cast(x as numeric(18,2));
  d = abs(cast(cast(x as varchar(40)) as numeric(18,6)));
  c = floor(d * 100);
  r = d * 100 - c;
  if (r > 0.5 or (r = 0.5 and mod(c, 2) = 1)) then
    c = c + 1;
  return sign(x) * c / 100.00;
end^

-- First day of month m of year y.
create function month_first_day (y integer, m integer) returns date
as
begin
  return dateadd(((y - 2000) * 12 + (m - 1)) month to date '2000-01-01');
end^

-- Day d of the month that starts at first_day, kept inside that month.
create function day_in_month (first_day date, d integer) returns date
as
declare last_day integer;
begin
  last_day = extract(day from dateadd(-1 day to dateadd(1 month to first_day)));
  if (d is null or d < 1) then d = 1;
  if (d > last_day) then d = last_day;
  return dateadd((d - 1) day to first_day);
end^

-- Month text YYYY-MM as a month number (year * 12 + month - 1), null when
-- the text is not a month (empty, null or the blank mask text).
create function month_index (txt varchar(10)) returns integer
as
declare y integer;
declare m integer;
begin
  txt = trim(coalesce(txt, ''));
  if (char_length(txt) <> 7 or substring(txt from 5 for 1) <> '-') then
    return null;
  begin
    y = cast(substring(txt from 1 for 4) as integer);
    m = cast(substring(txt from 6 for 2) as integer);
    when any do
    begin
      y = null;
    end
  end
  if (y is null or m < 1 or m > 12) then
    return null;
  return y * 12 + m - 1;
end^

-- Day d of the month that comes months_after months after the month text
-- YYYY-MM, kept inside that month (31 in April is the 30th). Null when the
-- text is not a month, so that one odd row never breaks a whole list.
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

/* ------------------------------------------------- objects the program calls */

-- Text of a chart-of-accounts kind. Always one row, empty text for an
-- unknown kind so that concatenations with it stay non-null.
create procedure kind_to_str (kind smallint)
returns (name varchar(20))
as
begin
  name = case kind
           when 0 then 'Bancos'
           when 1 then 'Receita'
           when 2 then 'Despesa'
           when 3 then 'Outras entradas'
           when 4 then 'Outras saídas'
           else ''
         end;
  suspend;
end^

-- Number left-padded with zeros to width characters. A longer number is
-- returned whole.
create procedure padding (num bigint, width integer)
returns (padleft varchar(40))
as
begin
  padleft = cast(num as varchar(40));
  if (padleft is not null and width is not null and char_length(padleft) < width) then
    padleft = lpad(padleft, width, '0');
  suspend;
end^

-- The same day one month later, the last day of a shorter month.
create procedure date_period (day_ timestamp)
returns (nextmonth timestamp)
as
begin
  nextmonth = dateadd(1 month to day_);
  suspend;
end^

-- Runs an insert text and returns the value of the key column it generated.
create procedure sp_sql_insert (sql_text varchar(8000), return_field varchar(63))
returns (id integer)
as
begin
  execute statement (sql_text || ' returning ' || return_field) into :id;
  suspend;
end^

-- For every membership, its last active movement at the given moment
-- (null when it has none by then).
create procedure accountclub_inventory (moment timestamp)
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

-- People tickets were issued to through a membership: the passengers of its
-- active sale movements (pointtype 6) within the counting period of its
-- club: since the start of the year (restarttype 2), in the last 365 days
-- (restarttype 3), or ever (any other restarttype).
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

  -- the plan is named: left to itself the optimizer reads every movement of the membership
  select coalesce(sum(i.passagercount), 0)
    from inventory i
   where i.accountclubid = :accountclubid and i.isactive = 1 and i.pointtype = 6
     and i.createdat >= :since and i.createdat < dateadd(1 day to :day_)
    plan (i index (ix_inventory_ac_type_createdat))
    into :passengers;
  return passengers;
end^

create procedure ACCOUNTCLUB_PASS_COUNT (accountclubid varchar(36))
returns (passagercount integer)
as
begin
  passagercount = accountclub_pass_count_at(:accountclubid, current_date);
  suspend;
end^

/* ---------------------------------------------------------------- inventory */

-- Prices, cost and profit of the lines of one sale from their costs and the
-- payments of the sale, as the sale screen works them out: receipts make the
-- total, fees join the cost of the lines, and the receipts net of fees are shared
-- among the lines by their cost (by their quantity when they cost nothing),
-- each share cut down to the cent and the cents left over to the largest
-- remainders. A finished sale whose cost changes is noted in sale_cost_change.
create procedure sale_reprice (salesid varchar(36))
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
create procedure sale_cost_follow (salesid varchar(36), accountclubid varchar(36), cost double precision)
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
create procedure transfer_cost_follow (batchid varchar(36), out_quantity double precision, delta double precision)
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

-- At the end of a day of one membership: its sales, transfers out and
-- write-offs take the average of the end of that day, and what was derived
-- from them follows (a write-off's total cost, to the cent).
create procedure inventory_day_end (accountclubid varchar(36), day_ date, average double precision)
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
create procedure inventory_steps (accountclubid varchar(36), from_ts timestamp, to_ts timestamp,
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

-- The balance and average cost per 1K of a membership at the end of the
-- last day before day_ with movements (zeros when there is none).
create procedure inventory_day_before (accountclubid varchar(36), day_ date)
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

/* --------------------------------------------------------------------- lots */

-- The day a lot of the membership taken at moment loses its points by the
-- club's rule (rules at the top of this file); null when it never does.
create function inventory_lot_due (accountclubid varchar(36), pointtype smallint, moment timestamp)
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
create function inventory_lot_expiry (accountclubid varchar(36), expiresat date) returns date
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
create function inventory_lot_open_key (accountclubid varchar(36), expiresat date) returns date
as
begin
  return coalesce(inventory_lot_expiry(:accountclubid, :expiresat), date '9999-12-31');
end^

-- Gives back the uses made from the moment from_ts on: their K return to the
-- lots, and to the outgoing movements before from_ts that later lots had paid
-- back (those from from_ts on are worked out again by the walk). Returns the
-- K still uncovered on the outgoing movements before from_ts.
create procedure inventory_lots_give_back (accountclubid varchar(36), from_ts timestamp)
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
create procedure inventory_lot_use_of (accountclubid varchar(36), out_id varchar(36), lot_id varchar(36),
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
create procedure inventory_lot_take (accountclubid varchar(36), out_id varchar(36), moment timestamp,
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
create procedure inventory_lot_repay (accountclubid varchar(36), lot_id varchar(36), moment timestamp,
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
create procedure inventory_average_at (accountclubid varchar(36), moment timestamp)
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
create procedure inventory_lot_arrives (accountclubid varchar(36), lot_id varchar(36), sub_option smallint)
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

-- One walk through the active movements of one membership from the moment
-- from_ts on (rules at the top of this file). It keeps the figures of every
-- day it walks; the movements themselves are not written. changed_id names
-- the movement whose change started the walk; with it the balances are
-- checked against those before the change, which counted that movement at
-- old_at with old_qty (old_at null: it did not count in this membership).
create procedure inventory_walk (accountclubid varchar(36), from_ts timestamp, changed_id varchar(36),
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
create procedure inventory_change (accountclubid varchar(36), from_ts timestamp, changed_id varchar(36),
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

-- Recomputes the kept figures of one membership from the moment from_ts on,
-- and what follows from them, with no change to check (a whole membership
-- walked again).
create procedure inventory_recompute (accountclubid varchar(36), from_ts timestamp)
as
begin
  execute procedure inventory_change(:accountclubid, :from_ts, null, null, null);
end^

-- The lots of a membership take their real expiry again (a subscription plan
-- or the club's option changed), and the membership is walked from from_ts.
create procedure inventory_lots_reexpire (accountclubid varchar(36), from_ts timestamp)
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
create procedure club_lots_revalidate (clubid varchar(36))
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

-- The running balance (which = 0) or average cost per 1K (which = 1) of the
-- membership of a movement just after it in the order of the walk: the
-- figures kept for its day when it is the last of that day, else those of
-- the day before and the active movements of its day up to it. An inactive
-- movement reads the figures where it stands.
create function inventory_figure (movement_id varchar(36), which smallint) returns double precision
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
create procedure inventory_ledger (from_ts timestamp)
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


/* ------------------------------------------------------------ signature plans */

-- Links an active movement registered for a plan to the pending credit of
-- that plan nearest to its day.
create procedure signature_credit_link (inventoryid varchar(36), signaturepointid varchar(36), movementday timestamp)
as
declare credit_id varchar(36);
begin
  if (inventoryid is null or signaturepointid is null) then
    exit;
  if (exists(select 1 from aclub_signature_point_dates d where d.inventoryid = :inventoryid)) then
    exit;
  select first 1 d.id
    from aclub_signature_point_dates d
   where d.signaturepointid = :signaturepointid and d.inventoryid is null
   order by abs(datediff(day from d.createdat to :movementday)), d.createdat
    into :credit_id;
  if (credit_id is not null) then
    update aclub_signature_point_dates d set d.inventoryid = :inventoryid where d.id = :credit_id;
end^

-- Days of the scheduled credits of a plan (rules at the top of this file).
create procedure signature_point_calendar (
  pointtype smallint, plan_interval varchar(100), startsat timestamp,
  endsat timestamp, daypoint smallint)
returns (creditday timestamp)
as
declare s date;
declare e date;
declare first_day date;
declare day_ integer;
declare k integer;
declare n integer;
declare txt varchar(220);
declare tok varchar(110);
declare p integer;
declare lo integer;
declare hi integer;
begin
  if (startsat is null) then
    exit;
  s = cast(startsat as date);
  e = cast(endsat as date);
  if (e is not null and e < s) then
    exit;
  first_day = dateadd((1 - extract(day from s)) day to s);
  day_ = iif(daypoint between 1 and 31, daypoint, extract(day from s));

  if (pointtype = 1) then
  begin
    -- Subscription: monthly.
    k = 0;
    n = 0;
    while (k <= 600) do
    begin
      creditday = day_in_month(dateadd(k month to first_day), day_);
      if (e is not null and creditday > e) then
        leave;
      if (creditday >= s) then
      begin
        suspend;
        n = n + 1;
        if (e is null and n >= 12) then
          leave;
      end
      k = k + 1;
    end
  end
  else
  begin
    -- Bonus: month offsets from the interval text.
    txt = replace(replace(coalesce(plan_interval, ''), ' ', ''), ';', ',') || ',';
    while (position(',' in txt) > 0) do
    begin
      p = position(',' in txt);
      tok = substring(txt from 1 for p - 1);
      txt = substring(txt from p + 1);
      lo = null;
      hi = null;
      if (tok <> '') then
      begin
        p = position('-' in tok);
        if (p > 1) then
        begin
          lo = cast(substring(tok from 1 for p - 1) as integer);
          hi = cast(substring(tok from p + 1) as integer);
        end
        else
        begin
          lo = cast(tok as integer);
          hi = lo;
        end
        when any do
        begin
          lo = null;
          hi = null;
        end
      end
      if (lo is not null and hi is not null) then
      begin
        if (lo > hi) then
        begin
          k = lo;
          lo = hi;
          hi = k;
        end
        if (lo < 0) then lo = 0;
        if (hi > 600) then hi = 600;
        k = lo;
        while (k <= hi) do
        begin
          creditday = day_in_month(dateadd(k month to first_day), day_);
          if (creditday < s) then
            creditday = s;
          if (e is null or creditday <= e) then
            suspend;
          k = k + 1;
        end
      end
    end
  end
end^

-- Rebuilds the scheduled credits of one plan and links its registered
-- movements again, oldest first.
create procedure signature_point_schedule (signaturepointid varchar(36))
as
declare pointtype smallint;
declare plan_interval varchar(100);
declare startsat timestamp;
declare endsat timestamp;
declare daypoint smallint;
declare creditday timestamp;
declare inventoryid varchar(36);
declare movementday timestamp;
begin
  delete from aclub_signature_point_dates d where d.signaturepointid = :signaturepointid;
  if (not exists(select 1 from aclub_signature_point sp where sp.id = :signaturepointid)) then
    exit;

  select sp.pointtype, sp.interval, sp.startsat, sp.endsat, sp.daypoint
    from aclub_signature_point sp
   where sp.id = :signaturepointid
    into :pointtype, :plan_interval, :startsat, :endsat, :daypoint;

  for select c.creditday
        from signature_point_calendar(:pointtype, :plan_interval, :startsat, :endsat, :daypoint) c
        into :creditday do
  begin
    if (not exists(select 1 from aclub_signature_point_dates d
                    where d.signaturepointid = :signaturepointid and d.createdat = :creditday)) then
      insert into aclub_signature_point_dates (id, signaturepointid, createdat)
      values (new_key(), :signaturepointid, :creditday);
  end

  for select i.id, i.movementday
        from inventory i
       where i.signaturepointid = :signaturepointid and i.isactive = 1
       order by i.createdat, i.id
        into :inventoryid, :movementday do
    execute procedure signature_credit_link(:inventoryid, :signaturepointid, :movementday);
end^

/* ------------------------------------------------------------ daily balances */

-- Brings the figures of one account and day in line with its entries, and
-- the account's balance after its last day by the change of the day. A day
-- left without entries loses its row. Later days are not touched: their
-- balances are summed when read (plan_balance_of, the view plan_balance).
create procedure plan_balance_refresh (planid varchar(36), factday date)
as
declare day_ts timestamp;
declare entries integer;
declare incoming numeric(18,2);
declare outgoing numeric(18,2);
declare row_id varchar(36);
declare old_in numeric(18,2) = 0;
declare old_out numeric(18,2) = 0;
declare delta numeric(18,2);
declare last_day date;
begin
  if (planid is null or factday is null) then
    exit;
  day_ts = cast(factday as timestamp);

  select count(*),
         coalesce(sum(iif(f.direction = 0, f.amount, 0)), 0),
         coalesce(sum(iif(f.direction = 0, 0, f.amount)), 0)
    from financial f
   where f.planid = :planid and f.paidat = :day_ts
    into :entries, :incoming, :outgoing;

  select d.id, d.incoming, d.outgoing
    from plan_balance_day d
   where d.planid = :planid and d.factday = :factday
    into :row_id, :old_in, :old_out;

  if (row_id is null) then
  begin
    if (entries = 0) then
      exit;
    insert into plan_balance_day (id, planid, factday, incoming, outgoing)
    values (new_key(), :planid, :factday, :incoming, :outgoing);
  end
  else if (entries = 0) then
    delete from plan_balance_day d where d.id = :row_id;
  else if (incoming = old_in and outgoing = old_out) then
    exit;
  else
    update plan_balance_day d
       set d.incoming = :incoming,
           d.outgoing = :outgoing
     where d.id = :row_id;

  delta = (incoming - outgoing) - (old_in - old_out);
  select first 1 d.factday
    from plan_balance_day d
   where d.planid = :planid
   order by d.planid desc, d.factday desc
    into :last_day;
  if (last_day is null) then
    delete from plan_balance_total t where t.planid = :planid;
  else
  begin
    update plan_balance_total t
       set t.balance = t.balance + :delta,
           t.lastday = :last_day
     where t.planid = :planid;
    if (row_count = 0) then
      insert into plan_balance_total (planid, lastday, balance)
      values (:planid, :last_day, :delta);
  end
end^

-- The days of one account with entries, the latest first, each with the
-- balance before and after it, worked back from the account's balance after
-- its last day.
create procedure plan_balance_of (account varchar(36))
returns (
  id                varchar(36),
  planid            varchar(36),
  factday           date,
  previous_balance  numeric(18,2),
  incoming          numeric(18,2),
  outgoing          numeric(18,2),
  balance           numeric(18,2))
as
begin
  planid = account;
  previous_balance = 0;
  select t.balance
    from plan_balance_total t
   where t.planid = :account
    into :previous_balance;
  for select d.id, d.factday, d.incoming, d.outgoing
        from plan_balance_day d
       where d.planid = :account
       order by d.planid desc, d.factday desc
        into :id, :factday, :incoming, :outgoing do
  begin
    balance = previous_balance;
    previous_balance = balance - incoming + outgoing;
    suspend;
  end
end^

/* ------------------------------------------------------------- card invoices */

-- Makes sure the card has an invoice row for the month of due_at.
create procedure invoice_card_ensure (accountcardid varchar(36), due_at timestamp)
as
declare y integer;
declare m integer;
begin
  if (accountcardid is null or due_at is null) then
    exit;
  y = extract(year from due_at);
  m = extract(month from due_at);
  if (not exists(select 1 from invoice_card ic
                  where ic.accountcardid = :accountcardid and ic.year_ = :y and ic.month_ = :m)) then
    insert into invoice_card (id, accountcardid, year_, month_, status)
    values (new_key(), :accountcardid, :y, :m, 0);
end^

-- Drops the invoice row of the month of due_at when it is open and nothing
-- is left in it. Closed invoices stay as they are.
create procedure invoice_card_release (accountcardid varchar(36), due_at timestamp)
as
declare invoice_id varchar(36);
declare first_day timestamp;
declare next_first_day timestamp;
begin
  if (accountcardid is null or due_at is null) then
    exit;
  select ic.id
    from invoice_card ic
   where ic.accountcardid = :accountcardid
     and ic.year_ = extract(year from :due_at)
     and ic.month_ = extract(month from :due_at)
     and ic.status = 0
    into :invoice_id;
  if (invoice_id is null) then
    exit;
  first_day = month_first_day(extract(year from due_at), extract(month from due_at));
  next_first_day = dateadd(1 month to first_day);
  if (exists(select 1 from financial_forecast f
              where f.accountcardid = :accountcardid
                and f.dueat >= :first_day and f.dueat < :next_first_day)) then
    exit;
  if (exists(select 1 from financial_forecast f where f.invoicecardid = :invoice_id)) then
    exit;
  delete from invoice_card ic where ic.id = :invoice_id;
end^

/* ---------------------------------------------------------------- cash flow */

-- Expected months of the active recurrences: every month within the
-- validity that comes after the applied month (from the first month when
-- none was applied), on the recurrence day kept inside the month. A
-- recurrence whose first or last month cannot be read expects nothing.
create procedure financial_recurrence_months
returns (recurrenceid varchar(36), creditday date, direction smallint, amount numeric(18,2))
as
declare dayrecurrence smallint;
declare validitystarts varchar(10);
declare validityends varchar(10);
declare appliedmonth varchar(10);
declare first_month integer;
declare last_month integer;
declare applied integer;
declare k integer;
declare d integer;
declare month_start date;
declare next_start date;
begin
  for select r.id, r.direction, r.amount, r.dayrecurrence, r.validitystarts, r.validityends, r.appliedmonth
        from financial_recurrence r
       where r.isactive = 1
        into :recurrenceid, :direction, :amount, :dayrecurrence, :validitystarts, :validityends, :appliedmonth do
  begin
    first_month = month_index(validitystarts);
    last_month = month_index(validityends);
    applied = month_index(appliedmonth);
    if (applied is not null and applied + 1 > first_month) then
      first_month = applied + 1;
    if (first_month is not null and last_month is not null) then
    begin
      if (last_month - first_month > 600) then
        last_month = first_month + 600;
      -- as day_in_month(month_first_day(...)), month by month without a call
      d = maxvalue(coalesce(dayrecurrence, 1), 1);
      k = first_month;
      month_start = dateadd((k - 24000) month to date '2000-01-01');
      while (k <= last_month) do
      begin
        next_start = dateadd(1 month to month_start);
        creditday = dateadd((minvalue(d, datediff(day from month_start to next_start)) - 1)
                            day to month_start);
        suspend;
        month_start = next_start;
        k = k + 1;
      end
    end
  end
end^

-- One row per period with entries, open forecasts or expected recurrences:
-- entries in and out, the running balance of all entries at the end of the
-- period, open forecasts by direction and expected recurrences by direction.
-- period_type 0 monthly, 1 ten days, 2 daily. A period is named by its
-- first day: the 1st of the month, the 1st, 11th or 21st (the last ten days
-- run to the end of the month), or the day itself. The entries are read from
-- the daily figures the database keeps of them (plan_balance_day, one row per
-- account and day rather than one per entry), the forecasts and recurrences
-- are summed by day, and the period of each day is worked out in place, with
-- no call per day.
-- forecast_balance, the balance expected: before the period of today, the
-- balance; from it on, the balance plus what every open forecast and
-- expected recurrence due up to the end of the period brings in less what it
-- takes out, so those due before today count in the period of today.
create procedure cash_flow (period_type smallint, today date)
returns (
  daybalance        date,
  incoming          numeric(18,2),
  outcoming         numeric(18,2),
  balance           numeric(18,2),
  forecast_in       numeric(18,2),
  forecast_out      numeric(18,2),
  recurrence_in     numeric(18,2),
  recurrence_out    numeric(18,2),
  forecast_balance  numeric(18,2))
as
declare expected numeric(18,2) = 0;
declare today_period date;
declare today_dd integer;
begin
  balance = 0;
  today_dd = extract(day from today);
  today_period = dateadd((case :period_type
                            when 0 then 1
                            when 1 then iif(today_dd <= 10, 1, iif(today_dd <= 20, 11, 21))
                            else today_dd
                          end - today_dd) day to today);
  for select dateadd((case :period_type
                         when 0 then 1
                         when 1 then iif(x.dd <= 10, 1, iif(x.dd <= 20, 11, 21))
                         else x.dd
                       end - x.dd) day to x.d) p,
             sum(x.i), sum(x.o), sum(x.fi), sum(x.fo), sum(x.ri), sum(x.ro)
        from (
          select u.*, extract(day from u.d) dd
            from (
              select pb.factday d, sum(pb.incoming) i, sum(pb.outgoing) o,
                     0 fi, 0 fo, 0 ri, 0 ro
                from plan_balance_day pb
               group by 1
              union all
              select cast(ff.dueat as date),
                     0, 0,
                     sum(iif(ff.direction = 0, ff.amount, 0)),
                     sum(iif(ff.direction = 0, 0, ff.amount)),
                     0, 0
                from financial_forecast ff
               where ff.status = 0 and ff.dueat is not null
               group by 1
              union all
              select r.creditday,
                     0, 0, 0, 0,
                     sum(iif(r.direction = 0, r.amount, 0)),
                     sum(iif(r.direction = 0, 0, r.amount))
                from financial_recurrence_months r
               group by 1
            ) u
        ) x
       group by 1
       order by 1
        into :daybalance, :incoming, :outcoming, :forecast_in, :forecast_out,
             :recurrence_in, :recurrence_out do
  begin
    incoming = coalesce(incoming, 0);
    outcoming = coalesce(outcoming, 0);
    forecast_in = coalesce(forecast_in, 0);
    forecast_out = coalesce(forecast_out, 0);
    recurrence_in = coalesce(recurrence_in, 0);
    recurrence_out = coalesce(recurrence_out, 0);
    balance = balance + incoming - outcoming;
    expected = expected + forecast_in - forecast_out + recurrence_in - recurrence_out;
    forecast_balance = iif(daybalance < today_period, balance, balance + expected);
    suspend;
  end
end^

set term ; ^

-- The running figures of a movement are worked out when read, from the
-- figures kept per day, so a change before later movements rewrites days,
-- not movements. They keep their place among the columns of the table.
alter table inventory
  add totalquantity computed by (inventory_figure(id, 0)),
  add averagecost computed by (inventory_figure(id, 1));
alter table inventory
  alter totalquantity position 9,
  alter averagecost position 11;
