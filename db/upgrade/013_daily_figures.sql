/*
  013_daily_figures.sql - version 12 to 13: the database keeps what the
  entries of an account did on each day (plan_balance_day) and the account's
  balance after its last day (plan_balance_total) instead of every day's
  balance, so an entry dated in the past writes its own day and the total,
  not every later day. The balances are summed when read: plan_balance is
  now a view with the columns the table had.
*/

create table plan_balance_day (
  id                varchar(36) not null,
  planid            varchar(36) not null,
  factday           date not null,
  incoming          numeric(18,2) default 0 not null,
  outgoing          numeric(18,2) default 0 not null,
  constraint pk_plan_balance_day primary key (id),
  constraint uq_plan_balance_day unique (planid, factday)
);

create table plan_balance_total (
  planid            varchar(36) not null,
  lastday           date not null,
  balance           numeric(18,2) default 0 not null,
  constraint pk_plan_balance_total primary key (planid)
);

alter table plan_balance_day
  add constraint fk_plan_balance_day_plan foreign key (planid)
      references plan_type (id) on delete cascade;

alter table plan_balance_total
  add constraint fk_plan_balance_total_plan foreign key (planid)
      references plan_type (id) on delete cascade;

create descending index ix_plan_balance_day_desc on plan_balance_day (planid, factday);

commit;

insert into plan_balance_day (id, planid, factday, incoming, outgoing)
select pb.id, pb.planid, pb.factday, pb.incoming, pb.outgoing
  from plan_balance pb;

insert into plan_balance_total (planid, lastday, balance)
select pb.planid, max(pb.factday), sum(pb.incoming - pb.outgoing)
  from plan_balance pb
 group by pb.planid;

set term ^ ;

create or alter procedure plan_balance_refresh (planid varchar(36), factday date)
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

create or alter procedure plan_balance_of (account varchar(36))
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

create or alter procedure cash_flow (period_type smallint)
returns (
  daybalance      date,
  incoming        numeric(18,2),
  outcoming       numeric(18,2),
  balance         numeric(18,2),
  forecast_in     numeric(18,2),
  forecast_out    numeric(18,2),
  recurrence_in   numeric(18,2),
  recurrence_out  numeric(18,2))
as
begin
  balance = 0;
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
    suspend;
  end
end^

set term ; ^

grant select, insert, update, delete on plan_balance_day to procedure plan_balance_refresh;
grant select, insert, update, delete on plan_balance_total to procedure plan_balance_refresh;

commit;

drop table plan_balance;

commit;

create view plan_balance (
  id, planid, factday, previous_balance, incoming, outgoing, balance)
as
select d.id, d.planid, d.factday,
       sum(d.incoming - d.outgoing) over (partition by d.planid order by d.factday)
         - (d.incoming - d.outgoing),
       d.incoming, d.outgoing,
       sum(d.incoming - d.outgoing) over (partition by d.planid order by d.factday)
  from plan_balance_day d;
