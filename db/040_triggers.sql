/*
  040_triggers.sql - values the database keeps.

  - seq: a new row that arrives with seq 0 or null takes the next number of
    its table. An update keeps the value sent. Where the user may type the
    number (client, plan_type) numbers already in use are skipped.
  - createdat: filled on insert when the program sends null.
  - plan_type.iscashorbank: 1 for every account of kind 0 (bank or cash).
  - Day columns of the books (entries and forecasts) and the day of a club
    quote are cut to midnight so
    that comparisons with a day and grouping by day hold.
  - inventory: movementday, and the figures per day behind totalquantity and
    averagecost (see the rules at the top of 030_procedures.sql). Every
    insert, change, deactivation or deletion walks that membership from the
    earliest moment touched (inventory_change), which also refuses a change
    that leaves it short. While the walk runs, the context variable
    INVENTORY_RECOMPUTE is set and these triggers step aside.
  - inventory lots: a lot without expiresat takes the club's rule, a movement
    that is not a lot has none; lotleft, uncovered, openexpiry and
    uncoveredat are the walk's, whatever a user writes. A subscription plan
    or the club's option moves the lots' expiry and walks the membership.
  - bank_statement_line.closeid: cleared when the entry of its payment is
    deleted.
  - aclub_signature_point_dates: rebuilt when a plan is inserted or its
    schedule columns change, linked when a credit movement is registered.
  - plan_balance_day and plan_balance_total: follow every insert, update and
    delete of financial.
  - invoice_card: a row for each card and due month with forecasts.
*/

set term ^ ;

/* --------------------------------------------------------- numbers and dates */

create trigger account_bi for account active before insert position 0
as
begin
  if (coalesce(new.seq, 0) = 0) then
    new.seq = next value for seq_account;
end^

create trigger club_bi for club active before insert position 0
as
begin
  if (coalesce(new.seq, 0) = 0) then
    new.seq = next value for seq_club;
end^

create trigger client_bi for client active before insert position 0
as
begin
  if (coalesce(new.seq, 0) = 0) then
  begin
    new.seq = next value for seq_client;
    while (exists(select 1 from client c where c.seq = new.seq)) do
      new.seq = next value for seq_client;
  end
  if (new.createdat is null) then
    new.createdat = current_timestamp;
end^

create trigger batch_bi for batch active before insert position 0
as
begin
  if (coalesce(new.seq, 0) = 0) then
    new.seq = next value for seq_batch;
end^

create trigger sales_bi for sales active before insert position 0
as
begin
  if (coalesce(new.seq, 0) = 0) then
    new.seq = next value for seq_sales;
  if (new.createdat is null) then
    new.createdat = current_timestamp;
end^

create trigger ticket_sale_bi for ticket_sale active before insert position 0
as
begin
  if (coalesce(new.seq, 0) = 0) then
    new.seq = next value for seq_ticket_sale;
end^

-- An account of the bank-or-cash kind (0) is a bank or cash account. The
-- program never sets iscashorbank itself, the other kinds keep what is sent.
create trigger plan_type_bi for plan_type active before insert position 0
as
begin
  if (coalesce(new.seq, 0) = 0) then
  begin
    new.seq = next value for seq_plan_type;
    while (exists(select 1 from plan_type p where p.seq = new.seq)) do
      new.seq = next value for seq_plan_type;
  end
  if (new.kind = 0) then
    new.iscashorbank = 1;
end^

create trigger plan_type_bu for plan_type active before update position 0
as
begin
  if (new.kind = 0) then
    new.iscashorbank = 1;
end^

create trigger financial_forecast_bi for financial_forecast active before insert position 0
as
begin
  if (coalesce(new.seq, 0) = 0) then
    new.seq = next value for seq_financial_forecast;
  if (new.createdat is null) then
    new.createdat = current_timestamp;
  new.dueat = cast(cast(new.dueat as date) as timestamp);
  new.paidat = cast(cast(new.paidat as date) as timestamp);
  new.eventday = cast(cast(new.eventday as date) as timestamp);
end^

create trigger financial_forecast_bu for financial_forecast active before update position 0
as
begin
  new.dueat = cast(cast(new.dueat as date) as timestamp);
  new.paidat = cast(cast(new.paidat as date) as timestamp);
  new.eventday = cast(cast(new.eventday as date) as timestamp);
end^

create trigger financial_bi for financial active before insert position 0
as
begin
  if (coalesce(new.seq, 0) = 0) then
    new.seq = next value for seq_financial;
  if (new.createdat is null) then
    new.createdat = current_timestamp;
  new.paidat = cast(cast(new.paidat as date) as timestamp);
end^

create trigger financial_bu for financial active before update position 0
as
begin
  new.paidat = cast(cast(new.paidat as date) as timestamp);
end^

create trigger club_quote_bi for club_quote active before insert position 0
as
begin
  if (new.createdat is null) then
    new.createdat = current_timestamp;
  new.quotedat = cast(cast(new.quotedat as date) as timestamp);
end^

create trigger club_quote_bu for club_quote active before update position 0
as
begin
  new.quotedat = cast(cast(new.quotedat as date) as timestamp);
end^

create trigger financial_recurrence_bi for financial_recurrence active before insert position 0
as
begin
  if (coalesce(new.seq, 0) = 0) then
    new.seq = next value for seq_financial_recurrence;
  if (new.createdat is null) then
    new.createdat = current_timestamp;
end^

/* ---------------------------------------------------------------- inventory */

-- A movement without a moment takes the moment of its batch (a transfer
-- credit left undated arrives with the transfer), else the present one. A lot
-- without an expiry takes the club's rule; a movement that is not a lot has
-- none. The lot figures start as those of a lot nothing has taken from yet.
create trigger inventory_bi for inventory active before insert position 0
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

create trigger inventory_ai for inventory active after insert position 0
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

-- The after-update trigger walks the membership when something that counts
-- has changed.
create trigger inventory_bu for inventory active before update position 0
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

create trigger inventory_au for inventory active after update position 0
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

create trigger inventory_ad for inventory active after delete position 0
as
begin
  if (rdb$get_context('USER_TRANSACTION', 'INVENTORY_RECOMPUTE') is not null) then
    exit;
  if (old.isactive = 1) then
    execute procedure inventory_change(old.accountclubid, old.createdat, old.id, old.createdat, old.quantity);
end^

/* ---------------------------------------------------------- signature plans */

create trigger aclub_signature_point_aiu for aclub_signature_point active after insert or update position 0
as
begin
  if (inserting) then
    execute procedure signature_point_schedule(new.id);
  else if (new.pointtype is distinct from old.pointtype
           or new.interval is distinct from old.interval
           or new.startsat is distinct from old.startsat
           or new.endsat is distinct from old.endsat
           or new.daypoint is distinct from old.daypoint) then
    execute procedure signature_point_schedule(new.id);
end^

-- Where the club keeps points while a subscription runs, a subscription plan
-- that changes moves the expiry of the membership's lots.
create trigger aclub_signature_point_lots for aclub_signature_point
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
create trigger club_au_lots for club active after update position 0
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

/* ------------------------------------------------------------ daily balances */

create trigger financial_aiud for financial active after insert or update or delete position 0
as
begin
  if (inserting) then
    execute procedure plan_balance_refresh(new.planid, cast(new.paidat as date));
  else if (deleting) then
    execute procedure plan_balance_refresh(old.planid, cast(old.paidat as date));
  else if (new.planid is distinct from old.planid
           or new.paidat is distinct from old.paidat
           or new.amount is distinct from old.amount
           or new.direction is distinct from old.direction) then
  begin
    execute procedure plan_balance_refresh(new.planid, cast(new.paidat as date));
    if (new.planid is distinct from old.planid or new.paidat is distinct from old.paidat) then
      execute procedure plan_balance_refresh(old.planid, cast(old.paidat as date));
  end
end^

/* ----------------------------------------------------------- bank statements */

-- a reversed payment leaves the statement line it settled pending again
create trigger financial_ad_statement for financial active after delete position 1
as
begin
  if (old.closeid is not null) then
    update bank_statement_line set closeid = null where closeid = old.closeid;
end^

/* ------------------------------------------------------------- card invoices */

create trigger financial_forecast_aiud for financial_forecast active after insert or update or delete position 0
as
begin
  if (inserting) then
    execute procedure invoice_card_ensure(new.accountcardid, new.dueat);
  else if (deleting) then
    execute procedure invoice_card_release(old.accountcardid, old.dueat);
  else if (new.accountcardid is distinct from old.accountcardid
           or extract(year from new.dueat) is distinct from extract(year from old.dueat)
           or extract(month from new.dueat) is distinct from extract(month from old.dueat)) then
  begin
    execute procedure invoice_card_ensure(new.accountcardid, new.dueat);
    execute procedure invoice_card_release(old.accountcardid, old.dueat);
  end
end^

set term ; ^
